#include "GameInfoLaunchTask.h"

#include "UrlText.h"

#include <memory>

#include "GameLaunchInfo.h"
#include "Scripts/Utils/GameInfoConnect.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/PackageUtil.h"

namespace zantrel {

void GameInfoLaunchTask::Run(GameLaunchInfo& screen) {
    auto connect = std::make_shared<GameInfoConnect>(
        [services = screen.services()] { services.Agents().ReportLoginLog("ConnectGameInfo", 12); });
    std::weak_ptr<GameLaunchInfo> weak = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    screen.StartRoutine(GameInfoConnect::LoginGameInfo(connect, [weak](bool ok) {
        auto screen = weak.lock();
        if (!engine::IsAlive(screen)) return;
        using Error = GameLaunchInfo::LanuchErrorEnum;
        if (!ok) {
            screen->ShowDialogBox(Error::GameInfoFail, runtime::UrlForLog(PackageUtil::GetGameInfoUrl()));
            return;
        }
        const std::string version = PackageUtil::VersionText();
        // Servers behind this client win over a client behind the servers.
        if (!PackageUtil::CheckServerVersion()) {
            screen->ShowDialogBox(Error::ServerMaintain, version + " -> " + GameServerUtil::ServerVersion());
        } else if (!PackageUtil::CheckClientVersion()) {
            screen->ShowDialogBox(Error::VersionLow, version + " -> " + GameServerUtil::ClientVersion());
        } else {
            screen->SetNextTask();
        }
    }));
}

}  // namespace zantrel
