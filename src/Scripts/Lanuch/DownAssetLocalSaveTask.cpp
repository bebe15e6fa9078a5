#include "DownAssetLocalSaveTask.h"

#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "LanuchDownloadAsset.h"
#include "LaunchSyncState.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

namespace zantrel {

namespace {

struct Globals {
    DownAssetLocalSaveTask::Stats stats;
    std::shared_ptr<ILanuchDownloadSource> source;
};

Globals& G() {
    static Globals g;
    return g;
}

void UpdateProgress(GameLaunchInfo& screen, const LaunchSyncState& state) {
    auto& p = screen.progress();
    p.downloadDone = state.downloadABIndex + state.downloadTxtIndex;
    p.downloadTotal = static_cast<int>(state.needABDownload.size() + state.needTxtDownload.size());
    p.downloadMaxSize = state.downloadMaxSize;
}

void Count(const LanuchDownloadAsset& queue) {
    G().stats.files += queue.completedCount();
    G().stats.bytes += queue.totalDownloadedBytes();
}

}  // namespace

DownloadSelection::Inputs DownAssetLocalSaveTask::CurrentInputs() {
    DownloadSelection::Inputs in;
    in.manifest = AssetManager::manifest().get();
    in.localManifest = &AssetManager::LocalManifestCache();
    in.shipped = &AssetManager::BaseManifestCache();
    in.serverHash = [](const std::string& folder, const std::string& name) {
        return AssetManager::GetServerAssetHash(AssetManager::GetAssetUrlInSubDir(folder, name));
    };
    in.lodLevel = LodAssetUtil::LodAssetType();
    in.hasLodVariant = [](const std::string& name) { return LodAssetUtil::HashAssetForHash(name); };
    in.localSaveAssetLevel = GameServerUtil::LocalSaveAssetLevel();
    // The files this start trusts are read and checked once: a byte changed on the device would
    // otherwise break every later start.
    in.cachedIntact = [](const std::string& folder, const std::string& name) {
        return ContentVerifier::CheckCachedFile(folder, name);
    };
    return in;
}

void DownAssetLocalSaveTask::SetSourceForTests(std::shared_ptr<ILanuchDownloadSource> source) {
    G().source = std::move(source);
}

const DownAssetLocalSaveTask::Stats& DownAssetLocalSaveTask::stats() { return G().stats; }
void DownAssetLocalSaveTask::ResetStats() { G().stats = {}; }

void DownAssetLocalSaveTask::Run(GameLaunchInfo& screen) {
    auto state = LaunchSyncState::Of(screen);
    const auto in = CurrentInputs();
    state->needABDownload = DownloadSelection::Bundles(in, &state->downloadMaxSize);
    state->needTxtDownload = DownloadSelection::Texts(in);
    DownloadSelection::AddDependenciesToDownload(in, state->needABDownload);
    state->downloadABIndex = 0;
    state->downloadTxtIndex = 0;
    engine::Debug::Log(runtime::Format("需要下载的 AB 数量：{0} 文本数量：{1} 需要删除的文件数量：{2}",
                                       state->needABDownload.size(), state->needTxtDownload.size(),
                                       state->needDelete.size()));
    UpdateProgress(screen, *state);
    if (!state->downloadAsset) {
        state->downloadAsset = std::make_shared<LanuchDownloadAsset>(G().source);
        screen.SetDownloadAsset(state->downloadAsset);
    }
    auto self = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    if (state->needABDownload.empty()) {
        engine::Debug::Log("没有需要下载的 AB 资源");
        DownloadTxt(self);
        return;
    }
    std::weak_ptr<GameLaunchInfo> weak = self;
    auto queue = state->downloadAsset;
    screen.StartRoutine(LanuchDownloadAsset::DownloadABBatch(
        queue, self, state->needABDownload,
        [weak](int completed, int total, const std::string& path) {
            auto screen = weak.lock();
            if (!engine::IsAlive(screen)) return;
            auto state = LaunchSyncState::Of(*screen);
            state->downloadABIndex = completed;
            screen->setLoadShowName(runtime::Format("{0} - {1}/{2}", path, completed, total));
            UpdateProgress(*screen, *state);
        },
        [weak, queue](bool success, const std::string& message) {
            Count(*queue);
            auto screen = weak.lock();
            if (!engine::IsAlive(screen)) return;
            if (success) {
                engine::Debug::Log("下载资源全部完成");
                // With texts to fetch, they are asked for while the disk takes the manifest; the
                // save after them (also after their failure) writes it again with them.
                if (LaunchSyncState::Of(*screen)->needTxtDownload.empty())
                    AssetManager::SaveLocalManifest();
                else
                    AssetManager::SaveLocalManifestInBackground();
                DownloadTxt(screen);
                return;
            }
            engine::Debug::LogError("[下载资源失败] " + message);
            screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::DownloadAssetFail, message);
            AssetManager::SaveLocalManifest();
        }));
}

void DownAssetLocalSaveTask::DownloadTxt(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    if (state->needTxtDownload.empty()) {
        engine::Debug::Log("没有需要下载的文本");
        CompleteDownloadAsset(screen);
        return;
    }
    std::weak_ptr<GameLaunchInfo> weak = screen;
    auto queue = state->downloadAsset;
    screen->StartRoutine(LanuchDownloadAsset::DownloadTextBatch(
        queue, screen, state->needTxtDownload,
        [weak](int completed, int total, const std::string& path) {
            auto screen = weak.lock();
            if (!engine::IsAlive(screen)) return;
            auto state = LaunchSyncState::Of(*screen);
            state->downloadTxtIndex = completed;
            screen->setLoadShowName(runtime::Format("加载文本: {0} - {1}/{2}", path, completed, total));
            UpdateProgress(*screen, *state);
        },
        [weak, queue](bool success, const std::string& message) {
            Count(*queue);
            auto screen = weak.lock();
            if (!engine::IsAlive(screen)) return;
            if (success) {
                engine::Debug::Log("下载文本全部完成");
                AssetManager::SaveLocalManifest();
                CompleteDownloadAsset(screen);
                return;
            }
            engine::Debug::LogError("[下载文本失败] " + message);
            screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::DownloadTxtFail, message);
            AssetManager::SaveLocalManifest();
        }));
}

void DownAssetLocalSaveTask::CompleteDownloadAsset(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    state->needABDownload.clear();
    state->needTxtDownload.clear();
    state->needDelete.clear();
    state->downloadABIndex = 0;
    state->downloadTxtIndex = 0;
    state->deleteIndex = 0;
    engine::Debug::Log(runtime::Format("[Lanuch] 下载统计: files={0} bytes={1}", G().stats.files, G().stats.bytes));
    screen->SetNextTask();
}

}  // namespace zantrel
