#pragma once

#include "EditorConnection/MessageEventArgs.h"
#include "Guid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Handlers by message id for one end of the editor link. Main thread only.
class MessageHandlerTable {
public:
    using Handler = std::function<void(const MessageEventArgs&)>;
    using Token = uint64_t;

    // Throws std::invalid_argument("messageID is empty") for the empty id.
    static void CheckId(const runtime::Guid& messageId);

    Token Add(const runtime::Guid& messageId, Handler handler);
    void Remove(const runtime::Guid& messageId, Token token);
    void Remove(const runtime::Guid& messageId);
    void Clear() { handlers_.clear(); }
    size_t Count(const runtime::Guid& messageId) const;
    // Runs the handlers registered when it starts (one removed meanwhile is skipped); a throwing
    // handler is logged with `end` naming the receiving end.
    void Dispatch(const runtime::Guid& messageId, const MessageEventArgs& message, std::string_view end);

private:
    std::map<runtime::Guid, std::vector<std::pair<Token, Handler>>> handlers_;
    Token nextToken_ = 1;
};

}  // namespace engine
