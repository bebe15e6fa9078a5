#include "DeleteLocalFileTask.h"
#include "AsciiText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "LaunchSyncState.h"
#include "NextFrame.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/AssetNameRules.h"

namespace zantrel {

namespace {

// Deletes `path` when it is a file; false (why in *error) when it is there and cannot be removed.
bool DeleteIfPresent(const std::string& path, bool& existed, std::string& error) {
    std::error_code ec;
    existed = std::filesystem::is_regular_file(path, ec);
    if (!existed) return true;
    if (!std::filesystem::remove(path, ec) || ec) {
        error = ec ? ec.message() : "not removed";
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> DeleteLocalFileTask::RenderDeleteList(const std::map<std::string, std::string>& localManifest,
                                                               const DirHashMap& table) {
    std::set<std::string> listed;
    for (const auto& [pathHash, contentHash] : table) listed.insert(runtime::ToLowerInvariant(contentHash));
    std::vector<std::string> names;
    for (const auto& [name, hash] : localManifest) {
        if (!listed.contains(runtime::ToLowerInvariant(hash))) names.push_back(name);
    }
    return names;
}

void DeleteLocalFileTask::Run(GameLaunchInfo& screen) {
    auto state = LaunchSyncState::Of(screen);
    const auto& table = LocalAssetCache::ServerDirHashMap();
    state->needDelete = RenderDeleteList(AssetManager::LocalManifestCache(), table ? *table : DirHashMap{});
    state->deleteIndex = 0;
    screen.progress().deleteIndex = 0;
    screen.progress().deleteCount = static_cast<int>(state->needDelete.size());
    engine::Debug::Log("需要删除的文件数量：" + std::to_string(state->needDelete.size()));
    if (state->needDelete.empty()) {
        screen.SetNextTask();
        return;
    }
    screen.StartRoutine(UpdateDeleteLocalFile(std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this())));
}

engine::Routine DeleteLocalFileTask::UpdateDeleteLocalFile(std::weak_ptr<GameLaunchInfo> weak) {
    while (true) {
        auto screen = weak.lock();
        if (!engine::IsAlive(screen)) co_return;
        auto state = LaunchSyncState::Of(*screen);
        const int count = static_cast<int>(state->needDelete.size());
        if (state->deleteIndex >= count) {
            AssetManager::SaveLocalManifest();
            screen->SetNextTask();
            co_return;
        }
        const std::string name = state->needDelete[static_cast<size_t>(state->deleteIndex)];
        screen->setLoadShowName(runtime::Format("删除: {0}/[{1}/{2}]", name, state->deleteIndex, count));
        std::string error;
        bool existed = false;
        bool ok = true;
        // The name came from a stored file: it must name a cache file before it becomes a path.
        if (!AssetNameRules::IsCacheFileName(name)) {
            ok = false;
            error = "not a cache file name";
        } else if (ok = DeleteIfPresent(AssetManager::GetBundleLocalFilePath(name), existed, error); ok && existed) {
            engine::Debug::Log("[删除文件 Bundle] " + name + " 成功");
            AssetManager::LocalManifestCache().erase(name);
        } else if (ok) {
            ok = DeleteIfPresent(AssetManager::GetTxtLocalFilePath(name), existed, error);
            if (ok && existed) {
                engine::Debug::Log("[删除文件 Config] " + name + " 成功");
                AssetManager::LocalManifestCache().erase(name);
            }
        }
        if (!ok) {
            engine::Debug::LogError(runtime::Format("[删除文件失败] {0} 失败原因: {1}", name, error));
            screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::DeleteAssetFail, name);
        }
        ++state->deleteIndex;
        screen->progress().deleteIndex = state->deleteIndex;
        screen.reset();
        co_await engine::NextFrame{};
    }
}

}  // namespace zantrel
