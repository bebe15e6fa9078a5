/*
 * Holds the player's inner token and profile and drives the login: host login if there is no
 * token, then the server's limit check, whose answer picks one of the callable's outcomes. Setup
 * must run first to restore a stored token. Every new token passes through KeepToken, which
 * updates memory and storage together, and InnerLogout clears both. The asynchronous callbacks
 * that touch the account hold it weakly, so a pending request does not extend its lifetime. An
 * expired token leads back into the login once, guarded by a flag passed along the calls.
 */
#include "MiniGameAccount/InnerAccount.h"

#include "Format.h"
#include "MiniGameAccount/CoreBridgeImpl.h"
#include "MiniGameAccount/MiniGameLogger.h"
#include "MiniGameAccount/RevokeFreezeTimeHelper.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"

namespace zantrel::MiniGameSdk {

namespace {

std::string Describe(const ServiceError& error) { return runtime::Format("{0} {1}", error.Code(), error.Message()); }

AccountError LimitError(const LoginInfoModel& answer) { return AccountError(answer.RetCode, answer.RetMessage); }

}  // namespace

std::string InnerAccount::Identifier() const { return ServiceIdentifier::AccountService; }

std::shared_ptr<IRegisterDataStorage> InnerAccount::Storage() const {
    return ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
}

void InnerAccount::Setup() {
    CoreBridgeImpl::Initialize();
    _innerToken.reset();
    if (auto storage = Storage()) {
        auto token = storage->Get<InnerAccessToken>(InnerTokenStorageKey, InnerAccessToken());
        // The default handed to Get has empty token text, so an absent entry leaves the module
        // logged out.
        if (!token.TokenValue.empty()) {
            // QuickFlag is not written to storage, so a restored token must be marked again here.
            token.QuickFlag = true;
            _innerToken = std::make_shared<InnerAccessToken>(std::move(token));
        }
    }
    MiniGameLogger::Info("小游戏平台-账号模块初始化成功");
}

// Makes a new object instead of overwriting the old one, so a pointer obtained earlier from
// CurrentToken keeps its old values. Without a storage module the token lives in memory only.
void InnerAccount::KeepToken(const InnerAccessToken& token) {
    _innerToken = std::make_shared<InnerAccessToken>(token);
    if (auto storage = Storage()) storage->Set(InnerTokenStorageKey, token);
}

void InnerAccount::Login(LoginCallable callable) { Login(std::move(callable), true); }

// mayLoginAgain limits the recovery from a 401. A public Login starts with true; if the check then
// answers 401, the second round runs with false and another 401 ends in the failure action.
void InnerAccount::Login(LoginCallable callable, bool mayLoginAgain) {
    if (_innerToken) {
        MiniGameLogger::Info("小游戏平台已有登录态，直接验证账号限制逻辑");
        _innerToken->QuickFlag = true;
        VerifyLimit(std::move(callable), mayLoginAgain);
        return;
    }
    MiniGameLogger::Info("小游戏平台无登录态，发起小游戏平台登录流程");
    std::weak_ptr<InnerAccount> weak = weak_from_this();
    CoreBridgeImpl::Login(ResultCallable<InnerAccessToken>(
        [weak, callable, mayLoginAgain](const InnerAccessToken& token) {
            auto self = weak.lock();
            // If the account is gone by now, the callable is dropped without any outcome.
            if (!self) return;
            MiniGameLogger::Info("小游戏平台登录成功");
            InnerAccessToken fresh = token;
            // A token straight from the host login gets the full check: quick_login is false for
            // it and becomes true when a later Login reuses the token.
            fresh.QuickFlag = false;
            self->KeepToken(fresh);
            self->VerifyLimit(callable, mayLoginAgain);
        },
        [callable](const ServiceError& error) {
            MiniGameLogger::Error(runtime::Format("小游戏平台登录失败, error: {0}", Describe(error)));
            callable.InvokeFailure(AccountErrorExtensions::ToAccountError(error));
        }));
}

// Starts with a fresh allowance for one new login, also when it is called after a revoked
// cooldown.
void InnerAccount::VerifyLimitInnerToken(LoginCallable callable) { VerifyLimit(std::move(callable), true); }

void InnerAccount::VerifyLimit(LoginCallable callable, bool mayLoginAgain) {
    if (!_innerToken) {
        // Logged out meanwhile: the check has no token to send; the server's answer would be a 401.
        MainThreadContext::Post([callable] {
            callable.InvokeFailure(AccountError(AccountError::InnerTokenHasExpiredCode, "登录令牌已过期"));
        });
        return;
    }
    std::weak_ptr<InnerAccount> weak = weak_from_this();
    CoreBridgeImpl::VerifyLimit(
        *_innerToken,
        ResultCallable<LoginInfoModel>(
            [weak, callable](const LoginInfoModel& answer) {
                auto self = weak.lock();
                if (!self) return;
                // StatusLimit maps unknown codes to Failed, so the default branch takes those and
                // WhitelistLimited. For example 2007 reaches the InBanned branch, while 2006 goes
                // to default with its own code and message kept in the error.
                switch (answer.StatusLimit()) {
                    case VerifyLimitType::Success: {
                        MiniGameLogger::Info("账号登录成功");
                        // Stored before the callbacks, so both the success action and the login
                        // listeners can already read the new profile from the account.
                        self->_userProfile = answer.Profile();
                        callable.InvokeSuccess(answer.OAuth2Token(), *self->_userProfile);
                        self->onLogin_.Invoke();
                        break;
                    }
                    case VerifyLimitType::IPAllowLimited:
                        MiniGameLogger::Error("账号登录失败，当前 IP 被限制登录");
                        callable.InvokeFailure(LimitError(answer));
                        break;
                    case VerifyLimitType::InBanned:
                        MiniGameLogger::Error("账号登录失败，该账号已被封停");
                        callable.InvokeFailure(LimitError(answer));
                        break;
                    case VerifyLimitType::InFreezeTimeLimited: {
                        MiniGameLogger::Error("该账号处在注销冷静期, 转交外部处理");
                        // The game may keep the helper for long, so its verify action holds the
                        // account weakly and does nothing once the account is gone.
                        std::weak_ptr<InnerAccount> again = self;
                        auto helper = std::make_shared<RevokeFreezeTimeHelper>(
                            answer.RetMessage, callable, [again](LoginCallable next) {
                                if (auto account = again.lock()) account->VerifyLimitInnerToken(std::move(next));
                            });
                        callable.InvokeFreezeTime(std::move(helper));
                        break;
                    }
                    default:
                        MiniGameLogger::Error("账号登录失败，账号被限制登录");
                        callable.InvokeFailure(LimitError(answer));
                        break;
                }
            },
            [weak, callable, mayLoginAgain](const ServiceError& error) {
                auto self = weak.lock();
                if (!self) return;
                if (error.Code() == AccountError::InnerTokenHasExpiredCode && mayLoginAgain) {
                    MiniGameLogger::Warning("内部授权令牌已过期，尝试重新登录完整流程");
                    // The expired token has to go first: with it still set, Login would take the
                    // quick path and send the same token again. InnerLogout is used because it
                    // raises no logout event during this internal retry.
                    self->InnerLogout();
                    self->Login(callable, false);
                    return;
                }
                MiniGameLogger::Error(runtime::Format("小游戏平台登录验证账号限制失败, error: {0}", Describe(error)));
                callable.InvokeFailure(AccountErrorExtensions::ToAccountError(error));
            }));
}

// The outcome is reported on the callable before the login event is raised. Only the token
// changes; the profile stays, and a failed refresh leaves the old token in place.
void InnerAccount::RefreshInnerToken(ResultCallable<> callable) {
    if (!_innerToken) {
        MainThreadContext::Post([callable] {
            callable.InvokeFailure(AccountError(AccountError::InnerTokenHasExpiredCode, "登录令牌已过期"));
        });
        return;
    }
    std::weak_ptr<InnerAccount> weak = weak_from_this();
    CoreBridgeImpl::RefreshInnerToken(
        *_innerToken,
        ResultCallable<InnerAccessToken>(
            [weak, callable](const InnerAccessToken& token) {
                auto self = weak.lock();
                if (!self) return;
                MiniGameLogger::Info("小游戏平台刷新 Token 成功");
                self->KeepToken(token);
                callable.InvokeSuccess();
                self->onLogin_.Invoke();
            },
            [callable](const ServiceError& error) {
                MiniGameLogger::Error(runtime::Format("小游戏平台刷新 Token 失败, error: {0}", Describe(error)));
                callable.InvokeFailure(AccountErrorExtensions::ToAccountError(error));
            }));
}

// Also removes the stored copy, otherwise the next Setup would restore the token.
void InnerAccount::InnerLogout() {
    _innerToken.reset();
    _userProfile.reset();
    if (auto storage = Storage()) storage->DeleteKey(InnerTokenStorageKey);
}

void InnerAccount::Logout() {
    InnerLogout();
    onLogout_.Invoke();
}

}  // namespace zantrel::MiniGameSdk
