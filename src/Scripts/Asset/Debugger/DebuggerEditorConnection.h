#pragma once

#include "Scripts/Asset/Debugger/DebuggerMessageRegistry.h"

#include <span>

namespace zantrel {

// The editor end of the in-process pair (see DebuggerPlayerConnection for the rules).
class DebuggerEditorConnection {
public:
    using Callback = DebuggerMessageRegistry::Callback;

    static DebuggerEditorConnection& Instance();

    void Initialize() { callbacks_.Clear(); }
    void Register(const runtime::Guid& messageID, Callback callback) {
        callbacks_.Register(messageID, std::move(callback));
    }
    void Unregister(const runtime::Guid& messageID) { callbacks_.Unregister(messageID); }
    // To the player end.
    void Send(const runtime::Guid& messageID, std::span<const uint8_t> data);
    // A message from the player end: the callback of the id gets {player id 0, data}.
    void HandlePlayerMessage(const runtime::Guid& messageID, std::span<const uint8_t> data) {
        callbacks_.Handle(messageID, data);
    }

private:
    DebuggerEditorConnection() = default;
    DebuggerMessageRegistry callbacks_{"DebuggerEditorConnection"};
};

}  // namespace zantrel
