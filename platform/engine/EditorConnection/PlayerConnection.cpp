#include "EditorConnection/PlayerConnection.h"

#include "EditorConnection/EditorConnection.h"
#include "MainThread.h"

#include <vector>

namespace engine {

PlayerConnection& PlayerConnection::instance() {
    static PlayerConnection connection;
    return connection;
}

bool PlayerConnection::isConnected() const { return EditorConnection::instance().isConnected(); }

void PlayerConnection::Send(const runtime::Guid& messageId, std::span<const uint8_t> data) {
    MessageHandlerTable::CheckId(messageId);
    if (!isConnected()) return;
    MainThread::Post([messageId, message = MessageEventArgs{1, std::vector<uint8_t>(data.begin(), data.end())}] {
        EditorConnection& editor = EditorConnection::instance();
        if (editor.isConnected()) editor.handlers_.Dispatch(messageId, message, "EditorConnection");
    });
}

}  // namespace engine
