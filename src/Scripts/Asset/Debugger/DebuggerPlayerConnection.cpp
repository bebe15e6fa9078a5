/*
 * Passes each player message to the editor singleton within the call, so the sender's bytes need
 * to stay valid only until Send returns.
 */
#include "Scripts/Asset/Debugger/DebuggerPlayerConnection.h"

#include "Scripts/Asset/Debugger/DebuggerEditorConnection.h"

namespace zantrel {

DebuggerPlayerConnection& DebuggerPlayerConnection::Instance() {
    static DebuggerPlayerConnection connection;
    return connection;
}

void DebuggerPlayerConnection::Send(const runtime::Guid& messageID, std::span<const uint8_t> data) {
    DebuggerMessageRegistry::CheckId(messageID);
    DebuggerEditorConnection::Instance().HandlePlayerMessage(messageID, data);
}

}  // namespace zantrel
