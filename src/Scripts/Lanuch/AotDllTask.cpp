#include "AotDllTask.h"

#include "Content/TextAsset.h"
#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "LaunchSyncState.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"

namespace zantrel {

namespace {

using Error = GameLaunchInfo::LanuchErrorEnum;

std::shared_ptr<GameLaunchInfo> Lock(const std::weak_ptr<GameLaunchInfo>& weak) {
    auto screen = weak.lock();
    return engine::IsAlive(screen) ? screen : nullptr;
}

}  // namespace

void AotDllTask::Run(GameLaunchInfo& screen) {
    auto state = LaunchSyncState::Of(screen);
    state->loadAOTIndex = 0;
    state->loadHotIndex = 0;
    screen.progress().aotIndex = 0;
    screen.progress().hotIndex = 0;
    std::weak_ptr<GameLaunchInfo> weak = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    AssetManager::LoadDllManifest([weak](std::shared_ptr<CompatibilityDLLManifest> manifest) {
        auto screen = Lock(weak);
        if (!screen) return;
        if (!manifest) {
            engine::Debug::LogError("LoadAssemblies: DLL Manifest 加载失败");
            screen->ShowDialogBox(Error::DllManifest, "DLLManifest 加载失败");
            return;
        }
        auto state = LaunchSyncState::Of(*screen);
        state->dllManifest = manifest;
        auto& p = screen->progress();
        p.hasDllManifest = true;
        p.aotCount = static_cast<int>(manifest->AotDllNames.size());
        p.hotCount = static_cast<int>(manifest->HotDllNames.size());
        engine::Debug::Log(runtime::Format("LoadAssemblies: DLL Manifest 加载成功: {0}", manifest->path()));
        LoadAOTAssemblies(screen);
    });
}

void AotDllTask::LoadAOTAssemblies(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    const auto& task = screen->currentTask();
    if (!state->dllManifest || !task) return;
    const auto& names = state->dllManifest->AotDllNames;
    const int count = static_cast<int>(names.size());
    const int index = state->loadAOTIndex;
    screen->progress().aotIndex = index;
    if (index >= count) {
        engine::Debug::Log("LoadAOTAssemblies: 已经加载完所有 AOT Assembly");
        screen->setLoadShowName("加载完成");
        screen->SetNextTask();
        return;
    }
    const std::string name = names[static_cast<size_t>(index)];
    screen->setLoadShowName(runtime::Format("{0} - {1}/{2}", name, index, count));
    if (task->RetryCount >= kMaxAttempts) {
        screen->ShowDialogBox(Error::AOTDllFail, name);
        return;
    }
    engine::Debug::Log(runtime::Format("AOT DLL: 开始加载 {0}  Index:{1}/{2}", name, index + 1, count));
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = task;
    AssetManager::LoadAotDll(name, [weak, weakTask, name](std::shared_ptr<engine::TextAsset> asset) {
        auto screen = Lock(weak);
        auto task = weakTask.lock();
        if (!screen || !task || screen->currentTask() != task) return;
        auto state = LaunchSyncState::Of(*screen);
        if (!asset || asset->bytes().empty()) {
            engine::Debug::LogError("LoadAOTAssembly: " + name + " bytes is null or empty");
            screen->setLoadShowName(name + " - Error bytes is null or empty");
            ++task->RetryCount;
        } else {
            try {
                auto& runtime = screen->services().HotUpdate();
                const int32_t code = runtime.LoadMetadataForAOTAssembly(asset->bytes(), kMetadataMode);
                if (code == 0) {
                    ++state->loadAOTIndex;
                    task->RetryCount = 0;
                } else {
                    screen->setLoadShowName(runtime::Format("{0} - Error: {1}", name, runtime.MetadataCodeName(code)));
                    ++task->RetryCount;
                }
            } catch (const std::exception& e) {
                engine::Debug::LogError("LoadAssembies: " + name + " E: " + e.what());
                ++task->RetryCount;
            }
        }
        LoadAOTAssemblies(screen);
    });
}

}  // namespace zantrel
