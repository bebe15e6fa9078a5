#pragma once

#include "EditorConnection/MessageEventArgs.h"
#include "Guid.h"

#include <functional>
#include <map>
#include <span>
#include <string>

namespace zantrel {

// The callbacks of one end of the in-process debugger pair, by message id: the first
// registration of an id stays; an empty id throws std::invalid_argument("messageID is empty");
// a callback that throws is logged under the end's name. Main thread only.
class DebuggerMessageRegistry {
public:
    using Callback = std::function<void(const engine::MessageEventArgs&)>;

    explicit DebuggerMessageRegistry(std::string owner) : owner_(std::move(owner)) {}

    static void CheckId(const runtime::Guid& messageID);

    void Clear() { callbacks_.clear(); }
    void Register(const runtime::Guid& messageID, Callback callback);
    void Unregister(const runtime::Guid& messageID);
    // The callback of the id, if any, gets {player id 0, data}.
    void Handle(const runtime::Guid& messageID, std::span<const uint8_t> data) const;

private:
    std::string owner_;
    std::map<runtime::Guid, Callback> callbacks_;
};

}  // namespace zantrel
