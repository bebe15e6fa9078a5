#pragma once

#include "MiniGameAccount/MiniGameModels.h"
#include "Network/ResultCallable.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {
class IRegisterNetwork;
}

namespace zantrel::MiniGameSdk {

// The static bridge of the mini-game module: the host platform's login and the account
// server's requests. No host platform SDK is part of this build: it is never initialised, and a
// login fails with -1 "当前环境不支持小游戏平台登录". Every outcome arrives in a later frame on
// the main thread. Main thread.
class CoreBridgeImpl {
public:
    // Read by nothing; the host platform's "code expired, retry" answer.
    static constexpr std::int32_t _retryWXCodeInvalid = 29026;

    // A host platform's login: obtains the platform's code and exchanges it for an inner token.
    using HostLogin = std::function<void(ResultCallable<InnerAccessToken>)>;

    static void Initialize();
    // Runs the action when the host SDK is initialised, else logs "当前平台不支持小游戏 SDK 功能".
    static void SafeInitAfterCallback(const std::function<void()>& action);
    static bool IsSdkIniting();

    static void Login(ResultCallable<InnerAccessToken> callable);
    // Not called by the module; fails with -1 "当前平台不支持小游戏平台登录".
    static void ExecuteTolvaLoginFromServer(const std::string& code, ResultCallable<InnerAccessToken> callable);
    static void RefreshInnerToken(const InnerAccessToken& token, ResultCallable<InnerAccessToken> callable);
    static void VerifyLimit(const InnerAccessToken& token, ResultCallable<LoginInfoModel> callable);
    // With the module's current token.
    static void RevokeFreezeTime(ResultCallable<> callable);

    static std::shared_ptr<IRegisterNetwork> Network();

    // A host platform for tests or a build that has one: marks the host SDK initialised and logs
    // in through it. None: back to no host platform.
    static void SetHostLogin(HostLogin login);
    static void ResetForTests();
};

}  // namespace zantrel::MiniGameSdk
