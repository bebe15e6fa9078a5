#pragma once

#include "Guid.h"

#include <cstdint>

namespace zantrel {

// Constants of the asset debugger link between a development build and the editor.
class DebuggerDefine {
public:
    DebuggerDefine() = delete;

    static constexpr uint32_t DebuggerVersion = 1;
    static constexpr const char* OpenRecord = "open";
    static constexpr const char* CloseRecord = "close";

    // Message id of reports (player to editor) and of commands (editor to player).
    static const runtime::Guid& MsgPlayerSendToEditor();
    static const runtime::Guid& MsgEditorSendToPlayer();
};

}  // namespace zantrel
