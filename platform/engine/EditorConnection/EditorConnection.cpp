#include "EditorConnection/EditorConnection.h"

#include "EditorConnection/PlayerConnection.h"
#include "MainThread.h"

#include <vector>

namespace engine {

EditorConnection& EditorConnection::instance() {
    static EditorConnection connection;
    return connection;
}

void EditorConnection::Initialize() {
    handlers_.Clear();
    connected_ = true;
}

void EditorConnection::Send(const runtime::Guid& messageId, std::span<const uint8_t> data) {
    MessageHandlerTable::CheckId(messageId);
    if (!connected_) return;
    MainThread::Post([messageId, message = MessageEventArgs{0, std::vector<uint8_t>(data.begin(), data.end())}] {
        if (EditorConnection::instance().isConnected())
            PlayerConnection::instance().handlers_.Dispatch(messageId, message, "PlayerConnection");
    });
}

}  // namespace engine
