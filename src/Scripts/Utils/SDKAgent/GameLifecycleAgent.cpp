#include "GameLifecycleAgent.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "AgentUrl.h"
#include "Application.h"
#include "Debug.h"
#include "InvalidOperationError.h"
#include "NativeClassFactory.h"
#include "PackageUtil.h"
#include "RestartTool.h"
#include "TolvaAccount/TolvaAccountSDKAgent.h"
#include "WXSDKAgent.h"

namespace zantrel {

void GameLifecycleAgent::ExecuteAction(LifecycleAction errorType) {
    switch (errorType) {
        case LifecycleAction::RestartGame:
            Restart();
            return;
        case LifecycleAction::ExitGame:
            Exit();
            return;
        case LifecycleAction::DownloadGame:
            DownloadGame();
            return;
    }
    engine::Debug::LogWarning("未知的错误类型: " + std::to_string(static_cast<int32_t>(errorType)));
}

void GameLifecycleAgent::Exit() {
    if (engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer) {
        WXSDKAgent::Instance().ExitMiniProgram();
        return;
    }
    engine::Application::Quit();
}

void GameLifecycleAgent::Restart() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            try {
                // The class handle goes when this scope ends, whether the call worked or not.
                auto tool = android::NativeClassFactory::Instance().Create<android::RestartTool>(
                    android::RestartTool::kClassName);
                if (!tool) throw std::runtime_error("java.lang.ClassNotFoundException: RestartTool");
                tool->RestartApp();
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("RestartApp failed: ") + e.what());
                engine::Application::Quit();
            }
            return;
        case engine::RuntimePlatform::WebGLPlayer:
            WXSDKAgent::Instance().RestartMiniProgram();
            return;
        default:
            Exit();
            return;
    }
}

void GameLifecycleAgent::DownloadGame() {
    std::string websiteUrl;
    try {
        websiteUrl = PackageUtil::GetOtherConfig();
    } catch (const runtime::InvalidOperationError&) {
        engine::Debug::LogError("[GameLifecycleAgent] 缺少当前渠道的下载地址配置");
        return;
    }
    AgentUrl::Open(websiteUrl, "[GameLifecycleAgent] 下载地址");
}

void GameLifecycleAgent::JumpCustomerMiniGame(const std::string& uid) {
    const auto config = PackageUtil::GetTolvaAccountConfig();
    const std::string path = "pages/index/index?app_id=" + config.releaseAppId + "&game_uid=" + uid;
    TolvaAccountSDKAgent::Instance().OpenWechatMiniGame(config.customerMiniGameName, config.customerMiniGameOriginId,
                                                        path);
}

}  // namespace zantrel
