#include "ABBaseInfoTask.h"

#include "UrlText.h"

#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "Json.h"
#include "JsonUtil.h"
#include "LaunchSyncState.h"
#include "PlayerPrefs.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/PackageUtil.h"

namespace zantrel {

void ABBaseInfoTask::Run(GameLaunchInfo& screen) {
    LaunchSyncState::Of(screen)->dirHashMap = std::make_shared<DirHashMap>();
    StartABBaseCheck(std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this()));
}

void ABBaseInfoTask::StartABBaseCheck(const std::shared_ptr<GameLaunchInfo>& screen) {
    auto state = LaunchSyncState::Of(*screen);
    std::weak_ptr<GameLaunchInfo> weak = screen;
    std::weak_ptr<GameLaunchInfo::Task> weakTask = screen->currentTask();
    const std::string url = GameServerUtil::ABBaseUrl();
    screen->StartRoutine(
        DirHashTable::GetServerAB(url, DirHashTable::Kind::Base, state->dirHashMap, [weak, weakTask, url](bool ok) {
            auto screen = weak.lock();
            auto task = weakTask.lock();
            if (!engine::IsAlive(screen) || !task || screen->currentTask() != task) return;
            if (ok) {
                FirstLoginBaseABHash(*screen);
                screen->SetNextTask();
                return;
            }
            if (task->RetryCount > 2) {
                screen->ShowDialogBox(GameLaunchInfo::LanuchErrorEnum::ABBaseInfoFail, runtime::UrlForLog(url));
                return;
            }
            ++task->RetryCount;
            StartABBaseCheck(screen);
        }));
}

void ABBaseInfoTask::FirstLoginBaseABHash(GameLaunchInfo& screen) {
    auto state = LaunchSyncState::Of(screen);
    state->baseDirHashMap.clear();
    if (AssetManager::BaseManifestCache().empty()) return;
    std::string stored;
    try {
        const std::string version = PackageUtil::VersionText();
        if (engine::PlayerPrefs::GetString("BaseABHashVersion") != version) {
            engine::PlayerPrefs::SetString("BaseABHashVersion", version);
            engine::PlayerPrefs::DeleteKey("BaseABHash");
        }
        if (!engine::PlayerPrefs::HasKey("BaseABHash")) {
            runtime::Json json = runtime::Json::object();
            for (const auto& [key, value] : *state->dirHashMap) json[key] = value;
            engine::PlayerPrefs::SetString("BaseABHash", json.dump());
        }
        stored = engine::PlayerPrefs::GetString("BaseABHash");
        auto json = runtime::ParseJson(stored);
        if (!json || !json->is_object()) throw std::invalid_argument("not a JSON object");
        for (const auto& [key, value] : json->items()) {
            if (value.is_string()) state->baseDirHashMap[key] = value.get<std::string>();
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("读取本地 Manifest 失败: {0} url: {1}", e.what(), stored));
        state->baseDirHashMap.clear();
    }
}

}  // namespace zantrel
