#pragma once

#include "EditorConnection/MessageEventArgs.h"
#include "EditorConnection/MessageHandlerTable.h"
#include "Guid.h"

#include <span>

namespace engine {

// The editor's end of the link, in process, for development tools and tests. Initialize connects
// it to the PlayerConnection (and forgets the editor's earlier registrations), DisconnectAll
// disconnects. Messages go both ways as PlayerConnection describes: by message id, delivered on
// the main thread in the next main-thread step, only while connected. Main thread only.
class EditorConnection {
public:
    using Handler = MessageHandlerTable::Handler;
    using Token = MessageHandlerTable::Token;

    static EditorConnection& instance();

    void Initialize();
    void DisconnectAll() { connected_ = false; }
    bool isConnected() const { return connected_; }

    Token Register(const runtime::Guid& messageId, Handler handler) {
        return handlers_.Add(messageId, std::move(handler));
    }
    void Unregister(const runtime::Guid& messageId, Token token) { handlers_.Remove(messageId, token); }
    void Unregister(const runtime::Guid& messageId) { handlers_.Remove(messageId); }
    // To the player; dropped when not connected.
    void Send(const runtime::Guid& messageId, std::span<const uint8_t> data);

private:
    friend class PlayerConnection;
    EditorConnection() = default;

    MessageHandlerTable handlers_;
    bool connected_ = false;
};

}  // namespace engine
