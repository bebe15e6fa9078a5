#include "ServerListLaunchTask.h"

#include <memory>

#include "Debug.h"
#include "GameLaunchInfo.h"
#include "PackageUtil.h"
#include "ServerListUtil.h"
#include "ServerSelectionPanel.h"
#include "UrlText.h"

namespace zantrel {

namespace {

void EndSelection(const std::weak_ptr<GameLaunchInfo>& weak) {
    auto screen = weak.lock();
    if (!engine::IsAlive(screen)) return;
    screen->setWaitingForServerSelection(false);
    screen->ClearServerSelection();
    screen->SetNextTask();
}

}  // namespace

void ServerListLaunchTask::Run(GameLaunchInfo& screen) {
    const std::string url = PackageUtil::ServerListUrl();
    if (url.empty()) {
        // Builds outside the development network name no list; nothing is asked for.
        engine::Debug::Log("[GameLaunchInfo] 未配置服务器列表地址，继续正常流程");
        screen.SetNextTask();
        return;
    }
    if (const std::string why = runtime::SecureUrlProblem(url); PackageUtil::IsRelease() && !why.empty()) {
        engine::Debug::LogError("[GameLaunchInfo] 服务器列表地址未使用: serverListUrl " + runtime::UrlForLog(url) +
                                " " + why);
        engine::Debug::Log("[GameLaunchInfo] 服务器列表获取失败或超时，继续正常流程");
        screen.SetNextTask();
        return;
    }
    auto panel = std::make_shared<ServerSelectionPanel>();
    screen.SetServerSelectionPanel(panel);
    std::weak_ptr<GameLaunchInfo> weak = std::static_pointer_cast<GameLaunchInfo>(screen.shared_from_this());
    auto onFail = [weak] {
        auto screen = weak.lock();
        if (!engine::IsAlive(screen)) return;
        engine::Debug::Log("[GameLaunchInfo] 服务器列表获取失败或超时，继续正常流程");
        screen->ClearServerSelection();
        screen->SetNextTask();
    };
    auto onSuccess = [weak, panel](std::vector<ServerConfig> servers) {
        auto screen = weak.lock();
        if (!engine::IsAlive(screen)) return;
        engine::Debug::Log("[GameLaunchInfo] 获取到服务器列表，显示选择面板");
        screen->setWaitingForServerSelection(true);
        panel->Show(
            std::move(servers),
            [weak](const ServerConfig& server) {
                engine::Debug::Log("[GameLaunchInfo] 选择了服务器: " + server.name);
                ServerListUtil::ApplyServerConfig(&server);
                EndSelection(weak);
            },
            [weak] {
                engine::Debug::Log("[GameLaunchInfo] 取消服务器选择，继续正常流程");
                EndSelection(weak);
            },
            screen->loadedFont());
    };
    screen.StartRoutine(ServerListUtil::FetchServerListStatic(url, kTimeout, onSuccess, onFail));
}

}  // namespace zantrel
