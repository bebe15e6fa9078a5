/*
 * Carries the module's login to a host login function and its refresh, limit check and revocation
 * to the registered network module. One function-local state holds the host login and the flag
 * that gates it, and SetHostLogin changes both together. Where no host or no network module is
 * available, the failure is posted to the main thread instead of being invoked inside the call, so
 * a caller never sees that failure before its own call has returned.
 */
#include "MiniGameAccount/CoreBridgeImpl.h"

#include "MiniGameAccount/MiniGameLogger.h"
#include "MiniGameAccount/MiniGameRequests.h"
#include "MiniGameAccount/TolvaMiniGameSdk.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"

namespace zantrel::MiniGameSdk {

namespace {

struct BridgeState {
    bool isSdkIniting = false;
    CoreBridgeImpl::HostLogin hostLogin;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

template <class T>
void FailLater(ResultCallable<T> callable, ServiceError error) {
    MainThreadContext::Post(
        [callable = std::move(callable), error = std::move(error)] { callable.InvokeFailure(error); });
}

// The request through the network module; without one the outcome is a failure as well.
template <class Request, class T>
void Send(std::shared_ptr<Request> request, ResultCallable<T> callable) {
    // Fetched on each send and not cached here, so the request uses whatever module is registered
    // at that moment.
    auto network = CoreBridgeImpl::Network();
    if (!network) {
        FailLater(std::move(callable), ServiceError(-1, "网络模块不可用"));
        return;
    }
    network->Send(std::move(request), std::move(callable));
}

}  // namespace

void CoreBridgeImpl::Initialize() {
    // The flag is set only behind the gate that tests it, so without a host login this logs the
    // error and leaves the flag false.
    SafeInitAfterCallback([] { State().isSdkIniting = true; });
}

void CoreBridgeImpl::SafeInitAfterCallback(const std::function<void()>& action) {
    if (State().isSdkIniting) {
        if (action) action();
        return;
    }
    MiniGameLogger::Error("当前平台不支持小游戏 SDK 功能");
}

bool CoreBridgeImpl::IsSdkIniting() { return State().isSdkIniting; }

void CoreBridgeImpl::Login(ResultCallable<InnerAccessToken> callable) {
    bool ran = false;
    // The action runs before SafeInitAfterCallback returns or not at all, which makes the
    // reference captures valid and lets ran tell afterwards whether an outcome is still owed.
    SafeInitAfterCallback([&] {
        ran = true;
        if (State().hostLogin) {
            State().hostLogin(callable);
        } else {
            FailLater(callable, ServiceError(-1, "当前环境不支持小游戏平台登录"));
        }
    });
    if (!ran) FailLater(std::move(callable), ServiceError(-1, "当前环境不支持小游戏平台登录"));
}

void CoreBridgeImpl::ExecuteTolvaLoginFromServer(const std::string&, ResultCallable<InnerAccessToken> callable) {
    MiniGameLogger::Info("发起 TolvaAccount 服务器登录请求");
    FailLater(std::move(callable), ServiceError(-1, "当前平台不支持小游戏平台登录"));
}

void CoreBridgeImpl::RefreshInnerToken(const InnerAccessToken& token, ResultCallable<InnerAccessToken> callable) {
    MiniGameLogger::Info("发起 TolvaAccount 服务器刷新 Token 请求");
    Send(std::make_shared<PostRefreshTokenRequest>(token), std::move(callable));
}

void CoreBridgeImpl::VerifyLimit(const InnerAccessToken& token, ResultCallable<LoginInfoModel> callable) {
    MiniGameLogger::Info("发起小游戏平台账号限制验证请求");
    Send(std::make_shared<PostVerifyLimitRequest>(token), std::move(callable));
}

void CoreBridgeImpl::RevokeFreezeTime(ResultCallable<> callable) {
    MiniGameLogger::Info("发起小游戏平台撤销冷静期请求");
    // With nobody logged in the request is still built, from a default token whose text is empty.
    auto token = TolvaMiniGameSdk::Account()->CurrentToken();
    Send(std::make_shared<PostRevokeFreezeTimeRequest>(token ? *token : InnerAccessToken()), std::move(callable));
}

std::shared_ptr<IRegisterNetwork> CoreBridgeImpl::Network() {
    return ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
}

void CoreBridgeImpl::SetHostLogin(HostLogin login) {
    State().hostLogin = std::move(login);
    // An empty std::function converts to false, so passing none closes the gate again.
    State().isSdkIniting = static_cast<bool>(State().hostLogin);
}

void CoreBridgeImpl::ResetForTests() { State() = BridgeState{}; }

}  // namespace zantrel::MiniGameSdk
