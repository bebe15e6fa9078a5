#pragma once

#include "Scripts/Asset/Debugger/DebuggerMessageRegistry.h"

#include <span>

namespace zantrel {

// The player end of an in-process pair with DebuggerEditorConnection, for running both ends of
// the debugger link in one process. One callback per message id (the first registration stays);
// Send hands the bytes to the other end at once. An empty message id throws
// std::invalid_argument("messageID is empty"). A callback that throws is logged. Main thread only.
class DebuggerPlayerConnection {
public:
    using Callback = DebuggerMessageRegistry::Callback;

    static DebuggerPlayerConnection& Instance();

    // Removes every registration.
    void Initialize() { callbacks_.Clear(); }
    void Register(const runtime::Guid& messageID, Callback callback) {
        callbacks_.Register(messageID, std::move(callback));
    }
    void Unregister(const runtime::Guid& messageID) { callbacks_.Unregister(messageID); }
    // To the editor end.
    void Send(const runtime::Guid& messageID, std::span<const uint8_t> data);
    // A message from the editor end: the callback of the id gets {player id 0, data}.
    void HandleEditorMessage(const runtime::Guid& messageID, std::span<const uint8_t> data) {
        callbacks_.Handle(messageID, data);
    }

private:
    DebuggerPlayerConnection() = default;
    DebuggerMessageRegistry callbacks_{"DebuggerPlayerConnection"};
};

}  // namespace zantrel
