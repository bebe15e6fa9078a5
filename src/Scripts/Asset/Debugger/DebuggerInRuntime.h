#pragma once

#include "Scripts/Asset/Debugger/DebugAssetState.h"
#include "Scripts/Asset/Debugger/DebugReport.h"

#include "Behaviour.h"
#include "EditorConnection/PlayerConnection.h"
#include "Routine.h"
#include "RoutineHandle.h"

#include <cstdint>
#include <span>

namespace zantrel {

// The player side of the asset debugger link (development aid). While enabled it listens on the
// engine's editor connection for commands (DebuggerDefine::MsgEditorSendToPlayer) and, at the end
// of a frame, sends a report of the open bundles and cached assets
// (DebuggerDefine::MsgPlayerSendToEditor): once after a SampleOnce command, after every frame
// while SampleAuto is "open". Nothing is built or sent while no editor is connected, which is
// always so in a shipped client. The sampling flags are process-wide. Main thread only.
class DebuggerInRuntime final : public engine::Behaviour {
public:
    static bool sampleOnce();
    static bool autoSample();
    // Clears both flags (tests).
    static void ResetForTests();

    // A report of the asset layer now.
    static DebugReport GetDebugReport();
    static DebugReport BuildReport(const DebugAssetState& state, int32_t frameCount);
    // Applies one command's bytes; bytes that are no command are logged and ignored.
    static void HandleCommand(std::span<const uint8_t> data);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine SampleAtEndOfFrame();

    engine::RoutineHandle sampling_;
    engine::PlayerConnection::Token token_ = 0;
};

}  // namespace zantrel
