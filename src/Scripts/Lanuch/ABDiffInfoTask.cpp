#include "ABDiffInfoTask.h"
#include "AsciiText.h"

#include "UrlText.h"

#include <algorithm>
#include <cctype>

#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "LaunchSyncState.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/AssetManifest.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/HashUtil.h"

namespace zantrel {

namespace {}  // namespace

void ABDiffInfoTask::Run(GameLaunchInfo& screen) {
    StartABDiffCheck(std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this()));
}

void ABDiffInfoTask::StartABDiffCheck(const std::shared_ptr<GameLaunchInfo>& screen) {
    const std::string url = GameServerUtil::ABDiffUrl();
    if (url.empty()) {
        LoadDiffEnd(screen);
        return;
    }
    auto state = LaunchSyncState::Of(*screen);
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = screen->currentTask();
    screen->StartRoutine(
        DirHashTable::GetServerAB(url, DirHashTable::Kind::Diff, state->dirHashMap, [weak, weakTask, url](bool ok) {
            auto screen = weak.lock();
            auto task = weakTask.lock();
            if (!engine::IsAlive(screen) || !task || screen->currentTask() != task) return;
            if (ok) {
                LoadDiffEnd(screen);
                return;
            }
            if (task->RetryCount > 2) {
                screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::ABDiffInfoFail, runtime::UrlForLog(url));
                return;
            }
            ++task->RetryCount;
            StartABDiffCheck(screen);
        }));
}

void ABDiffInfoTask::LoadDiffEnd(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    AssetManager::SetServerDirHashMap(state->dirHashMap);
    LoadManifest(screen, 1);
}

void ABDiffInfoTask::LoadManifest(const std::shared_ptr<GameLaunchInfo>& screen, int request) {
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = screen->currentTask();
    AssetManager::LoadBundleManifest([weak, weakTask, request](std::shared_ptr<AssetManifest> manifest) {
        auto screen = weak.lock();
        if (!engine::IsAlive(screen) || screen->currentTask() != weakTask.lock()) return;
        if (!manifest) {
            // One failed request (a 500, a corrupt body, a stall) must not end the launch while every
            // other CDN file gets several tries.
            if (request < kManifestRequests) {
                engine::Debug::LogWarning(
                    runtime::Format("远端资源索引加载失败，重试 {0}/{1}", request, kManifestRequests - 1));
                LoadManifest(screen, request + 1);
                return;
            }
            screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::CDNManifest, "CDNManifest 加载失败");
            return;
        }
        LaunchSyncState::Of(*screen)->assetManifest = manifest;
        ReconcileShipped(*screen, manifest->BundleKeys, LocalAssetCache::DIR_Bundle);
        ReconcileShipped(*screen, manifest->ConfigKeys, LocalAssetCache::DIR_Config);
        screen->SetNextTask();
    });
}

void ABDiffInfoTask::ReconcileShipped(GameLaunchInfo& screen, const std::vector<std::string>& names,
                                      const char* folder) {
    auto& shipped = AssetManager::BaseManifestCache();
    if (shipped.empty()) return;
    auto state = LaunchSyncState::Of(screen);
    for (const auto& name : names) {
        auto it = std::find(shipped.begin(), shipped.end(), name);
        if (it == shipped.end()) continue;
        const std::string path = AssetManager::GetAssetUrlInSubDir(folder, name);
        bool keep = false;
        if (!LocalAssetCache::GetServerFileHash(path)) {
            // Not changed on its own: current when its folder's hash is the one the package knew.
            const std::string folderPath = path.substr(0, path.rfind('/'));
            auto remembered = state->baseDirHashMap.find(HashUtil::GetSHA1HashForDic(folderPath));
            keep = remembered != state->baseDirHashMap.end() &&
                   runtime::EqualsIgnoreCaseAscii(remembered->second, AssetManager::GetServerAssetHash(path));
        }
        if (!keep) shipped.erase(it);
    }
}

}  // namespace zantrel
