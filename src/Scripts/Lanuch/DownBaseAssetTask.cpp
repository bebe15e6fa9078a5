#include "DownBaseAssetTask.h"

#include "Content/Template.h"
#include "Debug.h"
#include "GameLaunchInfo.h"
#include "LaunchSyncState.h"
#include "Scripts/Asset/AssetManager.h"

namespace zantrel {

const std::array<DownBaseAssetTask::LoadAssetData, 6>& DownBaseAssetTask::preloadAsset() {
    static const std::array<LoadAssetData, 6> table = {{
        {"Assets/Bundle/Base/Main", "主模块", TYPE_FullUrl},
        {"Assets/Bundle/Base/UIRoot", "界面根节点", TYPE_FullUrl},
        {"Assets/Bundle/Base/GameWorldLayer", "游戏层级", TYPE_FullUrl},
        {"Tip", "提示界面", TYPE_UI},
        {"LoadStage", "场景加载界面", TYPE_UI},
        {"Lobby", "大厅界面", TYPE_UI},
    }};
    return table;
}

void DownBaseAssetTask::Run(GameLaunchInfo& screen) {
    LaunchSyncState::Of(screen)->preloadIndex = 0;
    PreLoadAsset(std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this()));
}

void DownBaseAssetTask::PreLoadAsset(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    const auto& task = screen->currentTask();
    if (!task) return;
    const auto& table = preloadAsset();
    screen->progress().preloadIndex = state->preloadIndex;
    if (state->preloadIndex >= static_cast<int>(table.size())) {
        engine::Debug::Log("preLoadAsset: 已经加载完所有预加载资源");
        screen->SetNextTask();
        return;
    }
    const LoadAssetData entry = table[static_cast<size_t>(state->preloadIndex)];
    if (task->RetryCount >= kMaxAttempts) {
        screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::AssetCheckFail, entry.assetUrl);
        return;
    }
    screen->setLoadShowName(entry.showName);
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = task;
    auto onLoaded = [weak, weakTask, url = entry.assetUrl](std::shared_ptr<engine::Template> tpl) {
        auto screen = weak.lock();
        auto task = weakTask.lock();
        if (!engine::IsAlive(screen) || !task || screen->currentTask() != task) return;
        auto state = LaunchSyncState::Of(*screen);
        if (!tpl) {
            engine::Debug::LogError("preLoadAsset: 加载 UI 失败 " + url);
            ++task->RetryCount;
        } else {
            task->RetryCount = 0;
            ++state->preloadIndex;
        }
        PreLoadAsset(screen);
    };
    if (entry.assetType == TYPE_UI)
        AssetManager::LoadUI(entry.assetUrl, onLoaded);
    else
        AssetManager::LoadSceneObjForFullUrl(entry.assetUrl, onLoaded);
}

}  // namespace zantrel
