/*
 * Turns command bytes into two process-wide flags, which a routine reads at the end of each frame
 * to decide whether to send a report. A command never builds a report itself; the flags are the
 * only link between the two halves. The report comes from a captured state of the asset layer, and
 * BuildReport works from its arguments, so it can run on a hand-made state.
 */
#include "Scripts/Asset/Debugger/DebuggerInRuntime.h"

#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/Debugger/DebuggerCommand.h"
#include "Scripts/Asset/Debugger/DebuggerDefine.h"
#include "Scripts/Asset/Debugger/ECommandType.h"
#include "Scripts/Utils/AssetManifest.h"

#include "Content/AssetBundle.h"
#include "Debug.h"
#include "Time.h"

#include <algorithm>
#include <map>

namespace zantrel {
namespace {

struct Flags {
    bool sampleOnce = false;
    bool autoSample = false;
};

Flags& F() {
    static Flags flags;
    return flags;
}

// "ui/icons/a.png" gives "a.png"; a key without a slash is returned whole.
std::string FileNamePart(const std::string& key) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

}  // namespace

bool DebuggerInRuntime::sampleOnce() { return F().sampleOnce; }
bool DebuggerInRuntime::autoSample() { return F().autoSample; }
void DebuggerInRuntime::ResetForTests() { F() = Flags{}; }

void DebuggerInRuntime::OnEnable() {
    token_ = engine::PlayerConnection::instance().Register(
        DebuggerDefine::MsgEditorSendToPlayer(),
        [](const engine::MessageEventArgs& message) { HandleCommand(message.data); });
    sampling_ = StartRoutine(SampleAtEndOfFrame());
}

void DebuggerInRuntime::OnDisable() {
    engine::PlayerConnection::instance().Unregister(DebuggerDefine::MsgEditorSendToPlayer(), token_);
    token_ = 0;
    StopRoutine(sampling_);
    sampling_ = {};
}

void DebuggerInRuntime::HandleCommand(std::span<const uint8_t> data) {
    const auto command = DebuggerCommand::Deserialize(data);
    if (!command) {
        engine::Debug::LogWarning("[DebuggerInRuntime] 无法解析的命令");
        return;
    }
    // A command type outside the two cases changes nothing and is not logged.
    switch (static_cast<ECommandType>(command->commandType)) {
        case ECommandType::SampleAuto:
            // A parameter other than OpenRecord switches automatic sampling off.
            F().autoSample = command->commandParam == DebuggerDefine::OpenRecord;
            break;
        case ECommandType::SampleOnce:
            // Several of these before the next report collapse into one, since the flag holds no
            // count.
            F().sampleOnce = true;
            break;
    }
}

engine::Routine DebuggerInRuntime::SampleAtEndOfFrame() {
    for (;;) {
        co_await engine::EndOfFrame();
        if (!F().autoSample && !F().sampleOnce) continue;
        auto& connection = engine::PlayerConnection::instance();
        if (!connection.isConnected()) continue;
        // Cleared only after the connection check, so a single sample asked for while no editor is
        // connected stays pending until one is.
        F().sampleOnce = false;
        const auto bytes = DebugReport::Serialize(GetDebugReport());
        connection.Send(DebuggerDefine::MsgPlayerSendToEditor(), bytes);
    }
}

DebugReport DebuggerInRuntime::GetDebugReport() {
    return BuildReport(DebugAssetState::Capture(), engine::Time::frameCount());
}

DebugReport DebuggerInRuntime::BuildReport(const DebugAssetState& state, int32_t frameCount) {
    auto dependencies = [&state](const std::string& bundle) {
        return state.manifest ? state.manifest->GetAllDependencies(bundle) : std::vector<std::string>{};
    };
    // The ordered map sorts the bundles by name, so the numbering does not depend on the order of
    // openBundles; null bundles are left out.
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> bundles;
    for (const auto& [name, bundle] : state.openBundles)
        if (bundle) bundles.emplace(name, bundle);

    DebugReport report;
    report.frameCount = frameCount;
    uint32_t idx = 0;
    for (const auto& [name, bundle] : bundles)
        report.bundleInfos.push_back({++idx, bundle->name(), name, dependencies(name)});

    std::vector<std::string> keys = state.cachedAssetKeys;
    std::sort(keys.begin(), keys.end());
    // std::unique removes only neighbouring duplicates, hence the sort before it: {b, a, b}
    // becomes {a, b}, numbered 1 and 2.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    idx = 0;
    for (const auto& key : keys) {
        const std::string bundleName = AssetManager::GetAssetBundleName(key);
        std::vector<std::string> references;
        // The asset's own bundle is listed only while it is open, whereas its dependencies are
        // listed whether open or not.
        if (bundles.contains(bundleName)) references.push_back(bundleName);
        for (auto& dep : dependencies(bundleName)) references.push_back(std::move(dep));
        report.assetInfos.push_back({++idx, key, FileNamePart(key), std::move(references)});
    }
    return report;
}

}  // namespace zantrel
