#include "HotDllTask.h"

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

void HotDllTask::Run(GameLaunchInfo& screen) {
    auto self = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    if (!LaunchSyncState::Of(screen)->dllManifest) {
        // The AOTDll task loads the manifest; without it there is nothing to load from.
        engine::Debug::LogError("LoadAssemblies: DLL Manifest 加载失败");
        screen.ShowDialogBox(Error::DllManifest, "DLLManifest 加载失败");
        return;
    }
    LoadHotAssembies(self);
}

void HotDllTask::LoadHotAssembies(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    const auto& task = screen->currentTask();
    if (!task) return;
    const auto& names = state->dllManifest->HotDllNames;
    const int count = static_cast<int>(names.size());
    const int index = state->loadHotIndex;
    screen->progress().hotIndex = index;
    screen->setLoadShowName(runtime::Format("count {0}/{1}", index, count));
    if (index >= count) {
        engine::Debug::Log("LoadHotAssembies: 已经加载完所有 Hot Update Assembly");
        screen->SetNextTask();
        return;
    }
    const std::string name = names[static_cast<size_t>(index)];
    screen->setLoadShowName(runtime::Format("{0} - {1}/{2}", name, index, count));
    if (task->RetryCount >= kMaxAttempts) {
        screen->ShowDialogBox(Error::HotDllFail, name);
        return;
    }
    engine::Debug::Log(runtime::Format("Hot DLL: 开始加载 {0}  Index:{1}/{2}", name, index + 1, count));
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = task;
    AssetManager::LoadHotDll(name, [weak, weakTask, name](std::shared_ptr<engine::TextAsset> asset) {
        auto screen = Lock(weak);
        auto task = weakTask.lock();
        if (!screen || !task || screen->currentTask() != task) return;
        auto state = LaunchSyncState::Of(*screen);
        if (asset && !asset->bytes().empty()) {
            ++state->loadHotIndex;
            task->RetryCount = 0;
            try {
                screen->services().HotUpdate().LoadAssembly(asset->bytes(), name);
            } catch (const std::exception& e) {
                engine::Debug::LogError("LoadAssembies: " + name + " E: " + e.what());
                screen->ShowDialogBox(Error::HotDllFail, name);
                return;
            }
        } else {
            engine::Debug::LogError("LoadAssembies: " + name + " bytes is null or empty");
            screen->setLoadShowName(name + " - Error bytes is null or empty");
            ++task->RetryCount;
        }
        LoadHotAssembies(screen);
    });
}

}  // namespace zantrel
