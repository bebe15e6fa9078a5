#pragma once

#include "EditorConnection/MessageEventArgs.h"
#include "EditorConnection/MessageHandlerTable.h"
#include "Guid.h"

#include <span>

namespace engine {

// The player's end of the message link to the engine's editor (development builds). The stand-in's
// editor is EditorConnection, in the same process: the link is connected while it is initialised,
// which only development tools and tests do, so a shipped client never sends anything. Messages
// are addressed by a message id and arrive on the main thread in the receiver's next main-thread
// step; a handler that throws is logged and the others still run. An empty id is refused with
// std::invalid_argument("messageID is empty"). Main thread only.
class PlayerConnection {
public:
    using Handler = MessageHandlerTable::Handler;
    using Token = MessageHandlerTable::Token;

    static PlayerConnection& instance();

    bool isConnected() const;

    // Several handlers may listen to one id; each gets every message.
    Token Register(const runtime::Guid& messageId, Handler handler) {
        return handlers_.Add(messageId, std::move(handler));
    }
    // Removes one handler, or every handler of the id.
    void Unregister(const runtime::Guid& messageId, Token token) { handlers_.Remove(messageId, token); }
    void Unregister(const runtime::Guid& messageId) { handlers_.Remove(messageId); }
    // Dropped when no editor is connected.
    void Send(const runtime::Guid& messageId, std::span<const uint8_t> data);

    size_t handlerCount(const runtime::Guid& messageId) const { return handlers_.Count(messageId); }

private:
    friend class EditorConnection;
    PlayerConnection() = default;

    MessageHandlerTable handlers_;
};

}  // namespace engine
