/*
 * Hands each editor message straight to the player singleton by a plain call, so the player's
 * callback has run, or its exception has been logged, before Send returns.
 */
#include "Scripts/Asset/Debugger/DebuggerEditorConnection.h"

#include "Scripts/Asset/Debugger/DebuggerPlayerConnection.h"

namespace zantrel {

DebuggerEditorConnection& DebuggerEditorConnection::Instance() {
    static DebuggerEditorConnection connection;
    return connection;
}

void DebuggerEditorConnection::Send(const runtime::Guid& messageID, std::span<const uint8_t> data) {
    DebuggerMessageRegistry::CheckId(messageID);
    DebuggerPlayerConnection::Instance().HandleEditorMessage(messageID, data);
}

}  // namespace zantrel
