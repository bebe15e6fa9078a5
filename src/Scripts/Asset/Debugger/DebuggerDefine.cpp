/*
 * Parses each message id on its first call and then returns the same object. Parse results are
 * dereferenced directly, so the literals must stay parsable.
 */
#include "Scripts/Asset/Debugger/DebuggerDefine.h"

namespace zantrel {

const runtime::Guid& DebuggerDefine::MsgPlayerSendToEditor() {
    static const runtime::Guid id = *runtime::Guid::Parse("334a5702dd353734aa315fb8011f08c3");
    return id;
}

const runtime::Guid& DebuggerDefine::MsgEditorSendToPlayer() {
    static const runtime::Guid id = *runtime::Guid::Parse("cd1926c9df5b05c469a1c63448b7609c");
    return id;
}

}  // namespace zantrel
