#pragma once

#include <string>

#include "LifecycleAction.h"

namespace zantrel {

// Restarts or ends the application and opens the download page: the launcher's error dialog
// hands it its button's action; the privacy agent ends the application through Exit. Main
// thread only.
class GameLifecycleAgent {
public:
    // RestartGame, ExitGame or DownloadGame; any other value logs "未知的错误类型: {0}" and does
    // nothing else.
    static void ExecuteAction(LifecycleAction errorType);

    // Android: the platform's restart tool (RestartTool.RestartApp); when that fails, "RestartApp
    // failed: {0}" and quit. The mini-game platform: WXSDKAgent.RestartMiniProgram. Elsewhere: Exit.
    static void Restart();
    // The mini-game platform: WXSDKAgent.ExitMiniProgram (which quits); elsewhere quits.
    static void Exit();
    // Opens the channel's download page when it is an absolute http or https address.
    static void DownloadGame();
    // Opens the customer-service mini game at "pages/index/index?app_id=<release app id>&game_uid=<uid>"
    // through the account agent (which logs its error before its Init).
    static void JumpCustomerMiniGame(const std::string& uid);
};

}  // namespace zantrel
