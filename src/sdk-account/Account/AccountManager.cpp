/*
 * Coordinates login, logout, account switching, binding and verification codes on top of separate
 * services, and holds the current token and profile they share. A public call checks its
 * preconditions, stores the caller's callbacks in a member and starts a service; the service
 * reports back through the observer handlers installed by Initialize, which update the state, the
 * storage and the login records before answering the caller. _IsLoginStartFlag,
 * _SwitchAccountCallable and _BindAccountCallable also mark a running operation, so they have to
 * be cleared when it ends. Initialize has to run first, since it fetches the modules and installs
 * the handlers.
 */
#include "Account/AccountManager.h"

#include "Account/AccountLogger.h"
#include "Account/AccountSettings.h"
#include "Account/Models/JWTHelper.h"
#include "Account/Network/AccountRequests.h"
#include "Crypto/TolvaStringUtils.h"
#include "Format.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"

namespace zantrel {

namespace {

const char* kBusyLogin = "已有登录正在进行中，请等待完成。";
const char* kBusyBind = "已有绑定账号正在进行中，请等待完成。";

// Used for failures and shortcuts that are known before any request is made. The result goes
// through MainThreadContext instead of being delivered directly from inside the public call.
void Later(std::function<void()> work) { MainThreadContext::Post(std::move(work)); }

AccountSdkError NoToken() { return AccountSdkError::InnerTokenExpired(); }
AccountSdkError NoProfile() { return AccountSdkError(-1, "当前没有已登录的用户信息，请先登录"); }

}  // namespace

// loginService gets the address of the loginRecord member, so both work on the same records and
// the pointer is tied to this object's lifetime.
AccountManager::AccountManager() : loginService(&loginRecord) {}

// The server-config handler captures this as a raw pointer. Removing the observers registered
// under this keeps the center from calling into a destroyed manager.
AccountManager::~AccountManager() { NotificationCenter::Default().RemoveObserverAll(this); }

// Falls back to Mainland while no configuration module is present, which includes the time before
// Initialize. The storage key and the choice between phone and email both depend on this value.
ServiceTarget AccountManager::Target() const {
    return _Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland;
}

// Builds the storage key from app ID and service target, so tokens of different apps or targets do
// not overwrite each other. App ID 1001 gives "1001-", the target's name and "-InnerToken";
// without a configuration the first part is empty.
std::string AccountManager::KInnerTokenKey() const {
    return runtime::Format("{0}-{1}-InnerToken", _Configuration ? _Configuration->AppID() : std::string(),
                           std::string(to_string(Target())));
}

// The order matters. The modules are fetched first because Target and KInnerTokenKey read
// _Configuration, the observer handlers are set before the services are initialized, and the
// stored token is loaded last. A module that is not registered leaves a null pointer, which the
// other methods test before use.
void AccountManager::Initialize() {
    auto& registry = ModuleRegister::Service();
    _Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    _DataStorage = registry.Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    _Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
    _Localization = registry.Get<IRegisterLocalization>(ServiceIdentifier::Localization);
    _PlatformInfo = registry.Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);

    NotificationCenter::Default().AddObserver<AppServerConfig>(
        this, NotificationSdkKeys::ServerConfigUpdated,
        std::function<void(std::shared_ptr<const AppServerConfig>)>(
            [this](std::shared_ptr<const AppServerConfig> config) {
                if (config) OnServerConfigUpdated(*config);
            }));
    if (_Localization) _Localization->LoadStringsFromResources("account_ui_i18n");

    SetupLoginObserver();
    SetupLogoutObserver();
    SetupBindObserver();

    loginService.Initialize();
    loginRecord.Initialize();
    logoutService.Initialize();
    registerService.Initialize();
    retrieveService.Initialize();
    deleteAccountService.Initialize();
    // Account deletion ends the session through this hook, so it takes the same path as an
    // ordinary Logout and clears the same state.
    deleteAccountService.LogoutAction = [this] { Logout(); };
    bindService.Initialize();
    // The heartbeat service is created for the Mainland target alone; elsewhere the pointer stays
    // null.
    if (Target() == ServiceTarget::Mainland) {
        heartbeatService = std::make_unique<HeartbeatService>();
        heartbeatService->Initialize();
    }

    // An empty Value is the default returned by the storage lookup and means that no token is
    // stored. CurrentUserProfile is not restored here, so after a restart there can be a token
    // without a profile until a login or RefreshUserProfile supplies one.
    CurrentInnerToken.reset();
    if (_DataStorage) {
        InnerToken stored = _DataStorage->Get<InnerToken>(KInnerTokenKey(), InnerToken());
        if (!stored.Value.empty()) CurrentInnerToken = std::make_shared<InnerToken>(stored);
    }
}

// Writes the current token under the key for this app and target. Without a token it does nothing
// and does not erase an older entry; erasing is done by the logout handler.
void AccountManager::StoreToken() {
    if (_DataStorage && CurrentInnerToken) _DataStorage->Set(KInnerTokenKey(), *CurrentInnerToken);
}

void AccountManager::OnServerConfigUpdated(const AppServerConfig& config) {
    UpdateLoginOptions(config.AuthItems);
    AccountSettings::Instance().Update(config);
}

// Rebuilds the list from nothing on each configuration update, so a channel that was switched off
// disappears. Disabled items are skipped, and the order of the rest follows the configuration.
void AccountManager::UpdateLoginOptions(const std::vector<AppAuthItem>& items) {
    CurrentLoginOptions.clear();
    std::string names;
    for (const auto& item : items) {
        if (!item.Enable) continue;
        CurrentLoginOptions.push_back(LoginOptions::From(item.Category));
        if (!names.empty()) names += ", ";
        names += CurrentLoginOptions.back()->ToString();
    }
    AccountLogger::Info("当前开启了 [" + names + "] 登录渠道");
}

// ---- logins ----

bool AccountManager::BusyLogin() {
    if (!_IsLoginStartFlag) return false;
    AccountLogger::Warning(kBusyLogin);
    return true;
}

// General login without a chosen method. It makes sure that a configuration fetch has been tried
// first, because the settings it brings can decide how StartLogin proceeds.
void AccountManager::Login(LoginCallable callable) {
    if (BusyLogin()) return;
    // Running from here on: a second login while the configuration is fetched is refused too.
    _IsLoginStartFlag = true;
    if (!_Configuration || _Configuration->IsUpdated()) {
        StartLogin(std::move(callable));
        return;
    }
    // Both outcome handlers need the same callable, so it is shared between them. A failed fetch
    // starts the login as well, with the settings already at hand, so a configuration error does
    // not block the user.
    auto pending = std::make_shared<LoginCallable>(std::move(callable));
    _Configuration->FetchServerConfig(
        ResultCallable<AppServerConfig>([this, pending](const AppServerConfig&) { StartLogin(*pending); },
                                        [this, pending](const ServiceError&) { StartLogin(*pending); }));
}

// Chooses the way in by what is known: a current token logs in automatically, otherwise an
// Overseas target with automatic guest login enabled uses that, and the remaining cases open the
// login UI. The callable is stored before the service starts because the observer handlers read it
// from the member.
void AccountManager::StartLogin(LoginCallable callable) {
    _UserLoginCallable = std::make_shared<LoginCallable>(std::move(callable));
    if (CurrentInnerToken) {
        loginService.ExecuteAutoFromInner();
        // Automatic guest login is meant for a first entry. After either automatic path it is
        // turned off, so a login following a logout goes to the UI instead of creating a guest
        // session again.
        AccountSettings::Instance().DisableAutoGuest();
    } else if (AccountSettings::Instance().AutoGuestEnabled && Target() == ServiceTarget::Overseas) {
        loginService.ExecuteAutoFromGuest();
        AccountSettings::Instance().DisableAutoGuest();
    } else {
        loginService.ExecuteFromUI(false);
    }
}

// Test login for the Invitation environment. It does not use _UserLoginCallable: a wrapper keeps
// the caller's callbacks, updates the state and then passes the result on.
void AccountManager::Login(InviteTestType type, LoginCallable callable) {
    if (BusyLogin()) return;
    if (!_Configuration || _Configuration->Environment() != ServiceEnvironment::Invitation) {
        AccountLogger::Warning("当前环境不是邀请环境，无法进行测试邀请登录");
        callable.InvokeLoginFailure(AccountSdkError::EnvironmentNotSupport());
        _IsLoginStartFlag = false;
        return;
    }
    auto caller = std::make_shared<LoginCallable>(std::move(callable));
    LoginCallable wrapper(
        [this, caller](const AccessToken& token, const UserProfile& profile) {
            // The access token's value fills both string arguments of the inner token. This path
            // sets the members alone and calls neither StoreToken nor loginRecord, so the session
            // is not written to storage here.
            CurrentInnerToken = std::make_shared<InnerToken>(token.Value, token.Value, token.ExpiresIn);
            CurrentUserProfile = std::make_shared<UserProfile>(profile);
            // Cleared before the caller is told, so the caller can start another login from inside
            // its callback.
            _IsLoginStartFlag = false;
            caller->InvokeLoginSuccess(token, profile);
        },
        [this, caller](const AccountSdkError& error) {
            _IsLoginStartFlag = false;
            caller->InvokeLoginFailure(error);
        });
    // Has to be set before the service or the failure below runs. Set afterwards, a wrapper that
    // is called at once would clear the flag first and leave it stuck on true.
    _IsLoginStartFlag = true;
    if (type == InviteTestType::InnerAccount)
        loginService.ExecuteFromInnerAccountUI(wrapper);
    else
        wrapper.InvokeLoginFailure(AccountSdkError(-1, "不支持的登录方式"));
}

// Works like the invitation login, with API callbacks and without the environment check. The
// wrapper sets the token and the profile in memory and clears the flag before it answers the
// caller. A null api is passed on as an empty account.
void AccountManager::Login(const std::shared_ptr<ApiLoginWithInnerAccount>& api, LoginApiCallable callable) {
    if (BusyLogin()) return;
    auto caller = std::make_shared<LoginApiCallable>(std::move(callable));
    LoginApiCallable wrapper(
        [this, caller](const AccessToken& token, const UserProfile& profile) {
            CurrentInnerToken = std::make_shared<InnerToken>(token.Value, token.Value, token.ExpiresIn);
            CurrentUserProfile = std::make_shared<UserProfile>(profile);
            _IsLoginStartFlag = false;
            caller->InvokeLoginSuccess(token, profile);
        },
        [this, caller](const LoginApiError& error) {
            _IsLoginStartFlag = false;
            caller->InvokeLoginFailure(error);
        });
    _IsLoginStartFlag = true;
    loginService.ExecuteApiFromInnerAccount(api ? api->Account : std::string(), wrapper);
}

// Wappable turns the API callbacks into the LoginCallable that the shared observer handlers use.
// The flag is not set here; OnLoginStart does that, and the result returns through
// OnLoginUserSuccess or OnLoginUserFailure. The code, provider and guest overloads follow the same
// pattern.
void AccountManager::Login(const std::shared_ptr<ApiLoginWithPassword>& api, LoginApiCallable callable) {
    if (BusyLogin()) return;
    _UserLoginCallable = std::make_shared<LoginCallable>(callable.Wappable());
    loginService.ExecuteApiFromPassword(api);
}

void AccountManager::Login(const std::shared_ptr<ApiLoginWithCode>& api, LoginApiCallable callable) {
    if (BusyLogin()) return;
    _UserLoginCallable = std::make_shared<LoginCallable>(callable.Wappable());
    loginService.ExecuteApiFromCode(api);
}

void AccountManager::Login(const std::shared_ptr<ApiLoginWithProvider>& api, LoginApiCallable callable) {
    if (BusyLogin()) return;
    _UserLoginCallable = std::make_shared<LoginCallable>(callable.Wappable());
    loginService.ExecuteApiFromProvider(api);
}

// The request object carries nothing that is used here, so its parameter is unnamed and may be
// null.
void AccountManager::Login(const std::shared_ptr<ApiLoginWithGuest>&, LoginApiCallable callable) {
    if (BusyLogin()) return;
    _UserLoginCallable = std::make_shared<LoginCallable>(callable.Wappable());
    loginService.ExecuteApiFromGuest();
}

// Logs in with a token that the caller already holds by matching its sub value to a known inner
// token. The current token is tried first, then the login records in their order. A null api, a
// token without a sub value and a sub value without a match all end in the same AccessTokenExpired
// failure.
void AccountManager::Login(const std::shared_ptr<ApiLoginWithToken>& api, LoginApiCallable callable) {
    if (BusyLogin()) return;
    const std::string sub = api ? JWTHelper::GetSubValue(api->Token) : std::string();
    if (!sub.empty()) {
        _UserLoginCallable = std::make_shared<LoginCallable>(callable.Wappable());
        if (CurrentInnerToken && CurrentInnerToken->Sub() == sub) {
            loginService.ExecuteApiFromInnerToken(api, CurrentInnerToken);
            return;
        }
        for (const auto& record : loginRecord.GetLoginRecords()) {
            // A record can exist without a token, and such a record cannot be used to log in, so
            // the search goes on past it.
            if (record.Token && record.Sub() == sub) {
                // The record's token becomes the current one before the service starts, so the
                // handlers that read CurrentInnerToken work with the chosen account.
                CurrentInnerToken = record.Token;
                loginService.ExecuteApiFromInnerToken(api, record.Token);
                return;
            }
        }
        AccountLogger::Warning("没有找到指定的 Sub = " + sub + " 的登录记录");
        // No service was started on this path, so OnCompleted will not release the callable. It is
        // dropped here, and the failure below goes straight to the caller's own callbacks.
        _UserLoginCallable.reset();
    }
    callable.InvokeLoginFailure(LoginApiError::AccessTokenExpired());
    _IsLoginStartFlag = false;
}

// Without a token there is nothing to end, and the logout handler does not run. The members and
// the stored token are cleared in that handler once the service reports completion, not here.
void AccountManager::Logout() {
    if (CurrentInnerToken) logoutService.Execute();
}

// ---- other account operations ----

void AccountManager::Register(const ApiRegisterWithPassword& api, RegisterCallable callable) {
    registerService.RegisterAccountAPI(api, std::move(callable));
}

void AccountManager::Retrieve(const ApiRetrieveWithCode& api, RetrieveCallable callable) {
    retrieveService.RetrieveAccountAPI(api, std::move(callable));
}

// Checks for a login locally, so a logged-out caller gets its failure without a request. The
// actual deletion belongs to the service, which can log out through LogoutAction.
void AccountManager::DeleteAccount(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable) {
    if (!CurrentInnerToken) {
        Later([callable] { callable.InvokeDeleteFailure(ToDeleteAccountError(NoToken())); });
        return;
    }
    deleteAccountService.DeleteAccountAPI(api, std::move(callable));
}

// Unlike DeleteAccount, this requires just the network module and does not test CurrentInnerToken.
void AccountManager::RevokeDeleteAccount(RevokeDeleteAccountCallable callable) {
    if (!_Network) {
        Later([callable] { callable.InvokeRevokeFailure(RevokeDeleteAccountError(-1, "网络模块不可用")); });
        return;
    }
    _Network->Send(
        std::make_shared<PostRevokeDeleteAccountRequest>(),
        ResultCallable<>(
            [callable] {
                AccountLogger::Info("撤销删除账号成功");
                callable.InvokeRevokeSuccess();
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("撤销删除账号失败 - {0}, {1}", error.Code(), error.Message()));
                callable.InvokeRevokeFailure(ToRevokeDeleteAccountError(error));
            }));
}

// ---- refreshes ----

void AccountManager::RefreshInnerToken(ResultCallable<> callable) {
    if (!CurrentInnerToken || !_Network) {
        Later([callable] { callable.InvokeFailure(NoToken()); });
        return;
    }
    _Network->Send(std::make_shared<PostRefreshInnerTokenRequest>(*CurrentInnerToken),
                   ResultCallable<InnerToken>(
                       [this, callable](const InnerToken& fresh) {
                           AccountLogger::Info("刷新 InnerToken 成功");
                           CurrentInnerToken = std::make_shared<InnerToken>(fresh);
                           StoreToken();
                           loginRecord.SaveOrUpdateInnerToken(CurrentInnerToken);
                           callable.InvokeSuccess();
                       },
                       [callable](const ServiceError& error) {
                           AccountLogger::Warning(
                               runtime::Format("刷新 InnerToken 失败 - {0} - {1}", error.Code(), error.Message()));
                           callable.InvokeFailure(error);
                       }));
}

// Handles a guest who has since become a full user: the token still carries the guest category
// while the profile no longer says guest. Such a token is refreshed with the target's own login
// option. In the other cases there is nothing to correct, and success is reported without a
// request.
void AccountManager::RefreshInnerTokenVerify(ResultCallable<> callable) {
    if (!CurrentInnerToken || !CurrentUserProfile || !_Network) {
        // hasToken is worked out now and copied, because CurrentInnerToken may have changed by the
        // time the posted work runs.
        Later([callable, hasToken = CurrentInnerToken != nullptr] {
            callable.InvokeFailure(hasToken ? NoProfile() : NoToken());
        });
        return;
    }
    auto option = LoginOptions::From(CurrentInnerToken->Category());
    // A guest token with IsGuest true is consistent and is left alone, as is a token of another
    // category. A guest token with IsGuest false goes on to the request.
    if (!IsOption<OptionGuestLogin>(option) || CurrentUserProfile->IsGuest) {
        Later([callable] { callable.InvokeSuccess(); });
        return;
    }
    // The first branch is cast to the interface pointer because the two branches would otherwise
    // have unrelated shared_ptr types with no common type. Overseas accounts use email and the
    // others use phone.
    std::shared_ptr<ILoginOptions> target = Target() == ServiceTarget::Overseas
                                                ? std::shared_ptr<ILoginOptions>(std::make_shared<OptionEmailLogin>())
                                                : std::make_shared<OptionPhoneLogin>();
    _Network->Send(std::make_shared<PostRefreshInnerTokenRequest>(*CurrentInnerToken, *target),
                   ResultCallable<InnerToken>(
                       [this, callable](const InnerToken& fresh) {
                           CurrentInnerToken = std::make_shared<InnerToken>(fresh);
                           StoreToken();
                           // The profile is tested again because a logout can clear it while the
                           // request is under way.
                           if (CurrentUserProfile)
                               CurrentUserProfile->UpdateLoginCategory(CurrentInnerToken->Category());
                           loginRecord.SaveOrUpdateLoginRecord(CurrentInnerToken, CurrentUserProfile);
                           callable.InvokeSuccess();
                       },
                       [callable](const ServiceError& error) { callable.InvokeFailure(error); }));
}

// Replaces the profile with the server's version and saves it to the login record. BindCompletion
// and UnBindProvider also use it as their last step, so its callback decides when they report
// their result.
void AccountManager::RefreshUserProfile(ResultCallable<> callable) {
    if (!CurrentInnerToken || !_Network) {
        Later([callable] { callable.InvokeFailure(NoToken()); });
        return;
    }
    _Network->Send(std::make_shared<GetUserProfileRequest>(),
                   ResultCallable<UserProfile>(
                       [this, callable](const UserProfile& profile) {
                           AccountLogger::Info("更新当前用户信息成功");
                           CurrentUserProfile = std::make_shared<UserProfile>(profile);
                           // A category of -1 is treated as not supplied, and the token's category
                           // is used instead. A profile that arrives with another value keeps it.
                           // The token is tested again since a logout may have come in between.
                           if (CurrentUserProfile->LoginCategory == -1 && CurrentInnerToken)
                               CurrentUserProfile->UpdateLoginCategory(CurrentInnerToken->Category());
                           loginRecord.SaveOrUpdateUserProfile(CurrentUserProfile);
                           callable.InvokeSuccess();
                       },
                       [callable](const ServiceError& error) {
                           AccountLogger::Warning(
                               runtime::Format("更新当前用户信息失败 - {0} - {1}", error.Code(), error.Message()));
                           callable.InvokeFailure(error);
                       }));
}

// ---- records and switch ----

void AccountManager::RemoveRecord(const std::string& uid) {
    for (const auto& record : loginRecord.GetLoginRecords()) {
        if (record.UId() == uid) {
            loginRecord.RemoveLoginRecord(record.Sub());
            return;
        }
    }
}

// Looks for a saved record with this uid that still has a token, then continues with the overload
// below. A record without a token counts as not found, because a switch needs one.
void AccountManager::SwitchAccount(const std::string& uid, ResultCallable<AccessToken> callable) {
    for (const auto& record : loginRecord.GetLoginRecords()) {
        if (record.UId() == uid && record.Token) {
            SwitchAccount(record.Token, std::move(callable));
            return;
        }
    }
    AccountLogger::Warning("没有找到 uid = " + uid + " 的登录记录");
    Later([callable] { callable.InvokeFailure(AccountSdkError(-1, "没有找到目标登录记录")); });
}

// A non-null _SwitchAccountCallable means that a switch is running. A second switch is refused
// with a warning alone, while a switch during a login also gets a failure callback.
void AccountManager::SwitchAccount(const std::shared_ptr<InnerToken>& token, ResultCallable<AccessToken> callable) {
    if (_SwitchAccountCallable) {
        AccountLogger::Warning("已有切换账号正在进行中，请等待完成。");
        return;
    }
    // A switch would take over the running login's state and drop its callbacks: refuse it.
    if (_IsLoginStartFlag) {
        AccountLogger::Warning(kBusyLogin);
        Later([callable] { callable.InvokeFailure(AccountSdkError(-1, kBusyLogin)); });
        return;
    }
    // Stored before the service starts, because the switch handlers answer through this member.
    // OnCompleted releases it and thereby allows the next switch.
    _SwitchAccountCallable = std::make_shared<ResultCallable<AccessToken>>(std::move(callable));
    loginService.ExecuteSwitchFromInnerToken(token);
}

// ---- verification codes ----

void AccountManager::SendCode(const std::string& number, SendCodeType type, SendCodeCallable callable, bool doCheck) {
    // Returns void, so the checks below can report an error and leave the method in one statement.
    auto fail = [callable](const BindAccountSdkError& error) {
        Later([callable, error] { callable.InvokeSendFailure(SendCodeSdkError::FromBindAccountSdkError(error)); });
    };
    if (!CurrentInnerToken || !_Network) {
        Later([callable] { callable.InvokeSendFailure(ToSendCodeSdkError(NoToken())); });
        return;
    }
    if (doCheck && number.empty()) return fail(BindAccountSdkError::NoContent());
    CodeCategory category;
    CodeAction action;
    if (Target() == ServiceTarget::Overseas) {
        if (doCheck && !TolvaStringUtils::IsMatchEmail(number)) return fail(BindAccountSdkError::EmailInvalid());
        category = CodeCategory::Email;
        switch (type) {
            case SendCodeType::BindAccount:
                // This purpose needs the profile on the Overseas side, because a guest and a full
                // user send different actions: IsGuest true gives GuestBindEmail and false gives
                // ConfirmEmail. The phone branch uses a single action and needs no profile.
                if (!CurrentUserProfile) {
                    Later([callable] { callable.InvokeSendFailure(ToSendCodeSdkError(NoProfile())); });
                    return;
                }
                action = CurrentUserProfile->IsGuest ? CodeAction::GuestBindEmail : CodeAction::ConfirmEmail;
                break;
            case SendCodeType::VerifyAccount:
                action = CodeAction::BindEmail;
                break;
            case SendCodeType::VerifyCurrentAccount:
                action = CodeAction::ConfirmCurrentEmail;
                break;
            case SendCodeType::DeleteAccount:
                action = CodeAction::DeleteAccount;
                break;
            // An unmapped type has to return here, since action would otherwise reach the request
            // without a value.
            default:
                return fail(BindAccountSdkError::ActionCodeInvalid());
        }
    } else {
        if (doCheck && !TolvaStringUtils::IsMatchPhone(number)) return fail(BindAccountSdkError::PhoneNumInvalid());
        category = CodeCategory::Phone;
        switch (type) {
            case SendCodeType::BindAccount:
                action = CodeAction::ConfirmPhone;
                break;
            case SendCodeType::VerifyAccount:
                action = CodeAction::ChangePhone;
                break;
            case SendCodeType::VerifyCurrentAccount:
                action = CodeAction::ConfirmCurrentPhone;
                break;
            case SendCodeType::DeleteAccount:
                action = CodeAction::DeleteAccount;
                break;
            default:
                return fail(BindAccountSdkError::ActionCodeInvalid());
        }
    }
    _Network->Send(
        std::make_shared<PostSendSmsCodeRequest>(number, action, category),
        ResultCallable<>(
            [callable] {
                AccountLogger::Info("发送验证码成功");
                callable.InvokeSendSuccess();
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("发送验证码失败: {0} - {1}", error.Code(), error.Message()));
                callable.InvokeSendFailure(ToSendCodeSdkError(error));
            }));
}

// Checks a code that the user has entered. The action must match the one used when the code was
// sent: VerifyAccount maps to BindEmail or ChangePhone in both methods, and VerifyCurrentAccount
// to ConfirmCurrentEmail or ConfirmCurrentPhone. Other types are refused with ActionCodeInvalid.
// The number is checked in full here, with no doCheck switch.
void AccountManager::VerifyCode(const std::string& number, const std::string& code, SendCodeType type,
                                VerifyCodeCallable callable) {
    auto fail = [callable](const BindAccountSdkError& error) {
        Later([callable, error] { callable.InvokeVerifyFailure(VerifyCodeSdkError::FromBindAccountSdkError(error)); });
    };
    if (number.empty() || code.empty()) return fail(BindAccountSdkError::NoContent());
    CodeCategory category;
    CodeAction action;
    if (Target() == ServiceTarget::Mainland) {
        if (!TolvaStringUtils::IsMatchPhone(number)) return fail(BindAccountSdkError::PhoneNumInvalid());
        category = CodeCategory::Phone;
        if (type == SendCodeType::VerifyAccount)
            action = CodeAction::ChangePhone;
        else if (type == SendCodeType::VerifyCurrentAccount)
            action = CodeAction::ConfirmCurrentPhone;
        else
            return fail(BindAccountSdkError::ActionCodeInvalid());
    } else {
        if (!TolvaStringUtils::IsMatchEmail(number)) return fail(BindAccountSdkError::EmailInvalid());
        category = CodeCategory::Email;
        if (type == SendCodeType::VerifyAccount)
            action = CodeAction::BindEmail;
        else if (type == SendCodeType::VerifyCurrentAccount)
            action = CodeAction::ConfirmCurrentEmail;
        else
            return fail(BindAccountSdkError::ActionCodeInvalid());
    }
    // Tested last, so a malformed number or an unsupported type is reported as such even when the
    // network module is absent.
    if (!_Network) return fail(BindAccountSdkError(-1, "网络模块不可用"));
    _Network->Send(
        std::make_shared<PostVerifySmsCodeRequest>(number, code, action, category),
        ResultCallable<>(
            [callable] {
                AccountLogger::Info("验证验证码成功");
                callable.InvokeVerifySuccess();
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("验证验证码失败: {0} - {1}", error.Code(), error.Message()));
                callable.InvokeVerifyFailure(VerifyCodeSdkError(error));
            }));
}

// ---- binds ----

void AccountManager::FetchBindInfo(BindStatusCallable callable) {
    if (!CurrentInnerToken) {
        Later([callable] { callable.InvokeFailure(NoToken()); });
        return;
    }
    bindService.FetchBindInfo(ResultCallable<BindInfo>(
        [callable](const BindInfo& info) {
            AccountLogger::Info("获取绑定状态成功");
            callable.InvokeSuccess(BindStatus(std::make_shared<BindInfo>(info)));
        },
        [callable](const ServiceError& error) {
            AccountLogger::Warning(runtime::Format("获取绑定状态失败 - {0} - {1}", error.Code(), error.Message()));
            callable.InvokeFailure(ToAccountSdkError(error));
        }));
}

// Binds an email address or a phone number to the current account. A bind that is already running
// is refused with a warning alone; failed checks go to the caller's failure callback. The outcome
// comes back through the bind observer and ends in BindCompletion or FailBind.
void AccountManager::BindEmailOrPhone(const std::string& number, const std::string& password, const std::string& code,
                                      BindCallable callable) {
    if (_BindAccountCallable) {
        AccountLogger::Warning(kBusyBind);
        return;
    }
    auto fail = [callable](const BindAccountSdkError& error) {
        Later([callable, error] { callable.InvokeBindFailure(error); });
    };
    if (number.empty()) return fail(BindAccountSdkError::NoContent());
    if (Target() == ServiceTarget::Overseas) {
        if (!TolvaStringUtils::IsMatchEmail(number)) return fail(BindAccountSdkError::EmailInvalid());
        // A password is required for an email bind but not for a phone bind, where it is passed on
        // as given.
        if (password.empty()) return fail(BindAccountSdkError::NoPassword());
    } else if (!TolvaStringUtils::IsMatchPhone(number)) {
        return fail(BindAccountSdkError::PhoneNumInvalid());
    }
    if (!CurrentInnerToken) return fail(ToBindAccountSdkError(NoToken()));
    if (!CurrentUserProfile) return fail(ToBindAccountSdkError(NoProfile()));
    // Set after the checks have passed, because a non-null value marks a bind as running. Setting
    // it earlier would leave the marker behind after a refused number and block later binds.
    _BindAccountCallable = std::make_shared<ResultCallable<BindResult>>(
        [callable](const BindResult& result) {
            AccountLogger::Info("绑定账号成功 - " + result.Profile.ID);
            callable.InvokeBindSuccess(result.Profile, result.IsGuestToUser);
        },
        [callable](const ServiceError& error) {
            AccountLogger::Warning(runtime::Format("绑定账号失败 - {0} - {1}", error.Code(), error.Message()));
            callable.InvokeBindFailure(ToBindAccountSdkError(error));
        },
        [this] { _BindAccountCallable.reset(); });
    bindService.ExecuteBindEmailOrPhone(*CurrentUserProfile, *CurrentInnerToken, number, password, code);
}

// Same procedure for a third-party provider. The profile is not tested at this point;
// BindCompletion reports NoProfile if it is still missing when the provider bind succeeds.
void AccountManager::BindProvider(AccountProviders provider, BindCallable callable) {
    if (_BindAccountCallable) {
        AccountLogger::Warning(kBusyBind);
        return;
    }
    if (!CurrentInnerToken) {
        Later([callable] { callable.InvokeBindFailure(ToBindAccountSdkError(NoToken())); });
        return;
    }
    _BindAccountCallable = std::make_shared<ResultCallable<BindResult>>(
        [callable](const BindResult& result) {
            AccountLogger::Info("绑定账号成功 - " + result.Profile.ID);
            callable.InvokeBindSuccess(result.Profile, result.IsGuestToUser);
        },
        [callable](const ServiceError& error) {
            AccountLogger::Warning(runtime::Format("绑定账号失败 - {0} - {1}", error.Code(), error.Message()));
            callable.InvokeBindFailure(ToBindAccountSdkError(error));
        },
        [this] { _BindAccountCallable.reset(); });
    bindService.ExecuteBindProvider(provider, *CurrentInnerToken);
}

void AccountManager::FailBind(const AccountSdkError& error) {
    // The local copy keeps the callable alive while it runs. The member is emptied first, so the
    // failure callback can start a new bind without being refused. With no bind waiting, nothing
    // is called.
    auto bind = _BindAccountCallable;
    _BindAccountCallable.reset();
    if (bind) bind->InvokeFailure(error);
}

// Finishes a successful bind: adopts and stores the new token, updates the login record, then
// reloads the profile before telling the caller. The missing-profile test comes first, so in that
// case the old token stays current.
void AccountManager::BindCompletion(const std::shared_ptr<InnerToken>& token) {
    if (!CurrentUserProfile) return FailBind(NoProfile());
    CurrentInnerToken = token;
    StoreToken();
    CurrentUserProfile->UpdateLoginCategory(token->Category());
    loginRecord.SaveOrUpdateLoginRecord(CurrentInnerToken, CurrentUserProfile);
    // Read before the refresh, which replaces CurrentUserProfile. A guest who becomes a user may
    // be reloaded with IsGuest false, yet the caller still gets true and learns that this bind did
    // the conversion.
    const bool isGuestToUser = CurrentUserProfile->IsGuest;
    RefreshUserProfile(ResultCallable<>(
        [this, isGuestToUser] {
            auto bind = _BindAccountCallable;
            _BindAccountCallable.reset();
            // Dereferencing is possible because RefreshUserProfile assigns the profile just before
            // it reports success.
            if (bind) bind->InvokeSuccess(BindResult(*CurrentUserProfile, isGuestToUser));
        },
        [this](const ServiceError& error) {
            // The new token and record stay saved when the profile refresh fails, although the
            // caller receives that error as the result of the bind.
            auto bind = _BindAccountCallable;
            _BindAccountCallable.reset();
            if (bind) bind->InvokeFailure(error);
        }));
}

// Unbinds by provider in two requests: the first finds the bind ID that belongs to the provider,
// the second removes that binding through the overload below.
void AccountManager::UnBindProvider(const ApiUnbindWithProvider& api, UnbindCallable callable) {
    if (!CurrentInnerToken) {
        Later([callable] { callable.InvokeUnbindFailure(NoToken()); });
        return;
    }
    // Copied out because the answer arrives in a callback that may run after the caller's api
    // object is gone.
    const AccountProviders provider = api.Provider;
    bindService.FetchBindInfo(ResultCallable<BindInfo>(
        [this, provider, callable](const BindInfo& info) {
            std::optional<BindStatusItem> item;
            if (provider != AccountProviders::Unknown)
                item = BindStatus(std::make_shared<BindInfo>(info)).GetBindInfoByCategory(provider);
            // An Unknown provider, a provider absent from the answer and an entry with an empty ID
            // are all reported as NoSuchBindInfo, and no unbind request is sent.
            if (!item || item->Id.empty()) {
                AccountLogger::Error(runtime::Format("未找到绑定信息: {0}", to_string(provider)));
                callable.InvokeUnbindFailure(AccountSdkError(BindAccountSdkError::NoSuchBindInfo()));
                return;
            }
            const std::string id = item->Id;
            UnBindProvider(
                id, ResultCallable<>(
                        [id, callable] {
                            AccountLogger::Info("解绑账号成功: " + id);
                            callable.InvokeUnbindSuccess();
                        },
                        [id, callable](const ServiceError& error) {
                            AccountLogger::Error(runtime::Format("解绑账号失败: {0}, error={1}", id, error.Message()));
                            callable.InvokeUnbindFailure(ToAccountSdkError(error));
                        }));
        },
        [callable](const ServiceError& error) {
            AccountLogger::Error("获取绑定状态失败: " + error.Message());
            callable.InvokeUnbindFailure(ToAccountSdkError(error));
        }));
}

// Unbinds by ID. The service answers with a fresh token, which replaces the current one in memory,
// in storage and in the login record before the profile is reloaded.
void AccountManager::UnBindProvider(const std::string& bindId, ResultCallable<> callable) {
    AccountLogger::Info("发起解绑账号 - " + bindId);
    if (!CurrentInnerToken) {
        Later([callable] { callable.InvokeFailure(NoToken()); });
        return;
    }
    bindService.ExecuteUnBindFromId(
        bindId, *CurrentInnerToken,
        ResultCallable<InnerToken>(
            [this, callable](const InnerToken& fresh) {
                AccountLogger::Info("解绑账号成功 - 重新更新用户信息");
                CurrentInnerToken = std::make_shared<InnerToken>(fresh);
                StoreToken();
                loginRecord.SaveOrUpdateInnerToken(CurrentInnerToken);
                RefreshUserProfile(ResultCallable<>(
                    [callable] {
                        AccountLogger::Info("解绑账号成功 - 更新用户信息成功");
                        callable.InvokeSuccess();
                    },
                    [callable](const ServiceError& error) {
                        // The binding is already removed at this point and just the profile reload
                        // has failed. A failure from this method therefore does not prove that the
                        // binding still exists.
                        AccountLogger::Warning("解绑账号成功 - 更新用户信息失败");
                        callable.InvokeFailure(error);
                    }));
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("解绑账号失败 - {0} - {1}", error.Code(), error.Message()));
                callable.InvokeFailure(error);
            }));
}

// ---- observers ----

void AccountManager::SetupLoginObserver() {
    auto& o = loginService.Observer;
    // center refers to the default NotificationCenter itself, so handlers that capture it by
    // reference stay valid after this function returns.
    auto& center = NotificationCenter::Default();
    o.OnLoginStart = [this](LoginFlowType flow) {
        AccountLogger::Info(runtime::Format("登录流程开始，当前登录流程为：{0}", to_string(flow)));
        // Covers the flows whose entry method did not set the flag, such as the password login and
        // the account switch.
        _IsLoginStartFlag = true;
    };
    o.OnCancelledFromUI = [this] {
        AccountLogger::Info("登录流程被取消");
        // The caller is told about the cancellation here, but the flag and the callable remain
        // until OnCompleted. The local copy keeps the callable alive during the call.
        if (auto caller = _UserLoginCallable) caller->InvokeLoginFailure(AccountSdkError::LoginCancelled());
    };
    o.OnLoginAccountFinishFromUI = [this](const std::string& account) {
        AccountLogger::Info("账号通过 UI 界面登录成功 - " + AccountLogger::MaskAccount(account));
        loginRecord.AddAccount(account);
    };
    o.OnLoginInnerBeginAction = [&center] {
        AccountLogger::Info("开始内部登录环节");
        center.Post(LoginService::NotificationWillInnerLoginKey);
    };
    o.OnLoginInnerSuccess = [this, &center](const std::shared_ptr<InnerToken>& token) {
        AccountLogger::Info("内部登录流程成功");
        // The token becomes current and enters the records at this stage, but StoreToken is left
        // to OnLoginUserSuccess. Until the whole login has succeeded, the storage keeps its
        // earlier entry.
        CurrentInnerToken = token;
        loginRecord.SaveOrUpdateInnerToken(token);
        center.Post(LoginService::NotificationInnerLoginSuccessKey);
    };
    // An intermediate result: it posts a notification and does not answer the caller, whose
    // failure is delivered by OnLoginUserFailure.
    o.OnLoginInnerFailure = [&center](const ServiceError& error) {
        AccountLogger::Info(runtime::Format("内部登录流程失败 - {0} - {1}", error.Code(), error.Message()));
        center.Post(LoginService::NotificationInnerLoginFailureKey);
    };
    o.OnIntoVerifyInnerTokenFlow = [&center] {
        AccountLogger::Info("开始验证内部 Token 环节");
        center.Post(LoginService::NotificationWillVerifyLimitKey);
    };
    o.OnLoginUserSuccess = [this](const AccessToken& token, const std::shared_ptr<UserProfile>& profile) {
        OnLoginUserSuccess(token, profile);
    };
    o.OnLoginUserFailure = [this](bool isAPI, const ServiceError& error) { OnLoginUserFailure(isAPI, error); };
    // The login pauses here until a phone number is bound. The continuation is kept in a member,
    // and the bind observer calls it with the new LoginResult when the binding succeeds.
    o.OnForedBindPhoneHandler = [this](const std::string& bindCode,
                                       std::function<void(const LoginResult&)> continuation) {
        AccountLogger::Info("需要强制绑定手机号");
        _ForedBindLoginResultAction = std::move(continuation);
        bindService.OpenForedPhoneNumberUI(bindCode);
    };
    // Token and profile are replaced in this handler and not when the switch is requested, so the
    // previous account remains current if the switch fails.
    o.OnSwitchAccountSuccess = [this](const std::shared_ptr<InnerToken>& innerToken, const AccessToken& accessToken,
                                      const std::shared_ptr<UserProfile>& profile) {
        AccountLogger::Info("切换目标账号成功");
        CurrentInnerToken = innerToken;
        CurrentUserProfile = profile;
        StoreToken();
        loginRecord.SaveOrUpdateLoginRecord(innerToken, profile);
        if (auto caller = _SwitchAccountCallable) caller->InvokeSuccess(accessToken);
    };
    o.OnSwitchAccountFailure = [this](const ServiceError& error) {
        AccountLogger::Info(runtime::Format("切换目标账号失败: {0} - {1}", error.Code(), error.Message()));
        if (auto caller = _SwitchAccountCallable) caller->InvokeFailure(error);
    };
    o.OnCompleted = [this] { OnCompleted(); };
}

// Completes a login in a fixed order: profile and token are saved, ExtraData is filled, the
// notification is posted and the caller is answered last. Observers and the caller therefore see
// the finished state.
void AccountManager::OnLoginUserSuccess(const AccessToken& accessToken, const std::shared_ptr<UserProfile>& profile) {
    AccountLogger::Info("用户登录流程成功");
    CurrentUserProfile = profile;
    if (CurrentUserProfile && CurrentInnerToken) CurrentUserProfile->UpdateLoginCategory(CurrentInnerToken->Category());
    StoreToken();
    loginRecord.SaveOrUpdateLoginRecord(CurrentInnerToken, CurrentUserProfile);
    if (CurrentUserProfile) {
        ExtraData["nppa_status"] = CurrentUserProfile->NppaStatus;
        ExtraData["adult"] = CurrentUserProfile->IsAdult;
        ExtraData["remain_time"] = CurrentUserProfile->RemainTime;
    }
    NotificationCenter::Default().Post(LoginService::NotificationUserLoginSuccessKey);
    if (auto caller = _UserLoginCallable; caller && CurrentUserProfile)
        caller->InvokeLoginSuccess(accessToken, *CurrentUserProfile);
}

void AccountManager::OnLoginUserFailure(bool isAPI, const ServiceError& error) {
    AccountLogger::Info(runtime::Format("用户登录流程失败 - {0} - {1}", error.Code(), error.Message()));
    const AccountSdkError converted = ToAccountSdkError(error);
    // An expired token outside an API login is not reported as a failure. The retry flag makes
    // OnCompleted open the login UI, and the stored callable waits for the result of that second
    // attempt. An API login gets the error directly, since no UI should appear for it.
    if (converted.Code() == AccountSdkError::InnerTokenExpired().Code() && !isAPI) {
        _RetryLoginFromUI = true;
        return;
    }
    NotificationCenter::Default().Post(LoginService::NotificationUserLoginFailureKey);
    if (auto caller = _UserLoginCallable) caller->InvokeLoginFailure(converted);
}

// Runs at the end of a flow and decides between a second attempt through the UI and the final
// clean-up.
void AccountManager::OnCompleted() {
    AccountLogger::Info("登录流程结束");
    if (_RetryLoginFromUI) {
        AccountLogger::Info(_Localization ? _Localization->GetLocalizedString("account.message.account.expired")
                                          : std::string("account.message.account.expired"));
        // Cleared before the UI starts, so the completion of the second attempt reaches the
        // clean-up below instead of opening the UI again. The early return keeps the login flag
        // and the callables for that attempt.
        _RetryLoginFromUI = false;
        loginService.ExecuteFromUI(true);
        return;
    }
    // Login and switch flows both finish here, so both callables are released. The flag is still
    // set while their result handlers run, so a login started from such a result callback is
    // refused as busy.
    _IsLoginStartFlag = false;
    _UserLoginCallable.reset();
    _SwitchAccountCallable.reset();
}

// Clears the session once the service reports that the logout is complete: token, profile,
// ExtraData and the stored token. The login records are not touched here, so saved accounts are
// not removed by this handler.
void AccountManager::SetupLogoutObserver() {
    logoutService.Observer.OnLogoutCompleted = [this] {
        CurrentInnerToken.reset();
        CurrentUserProfile.reset();
        ExtraData = runtime::Json::object();
        if (_DataStorage) _DataStorage->DeleteKey(KInnerTokenKey());
        AccountLogger::Info("当前账号已登出");
    };
}

// Connects the bind service to this manager. Account and provider binds share BindCompletion on
// success and FailBind on failure or cancellation, so both kinds release _BindAccountCallable in
// the same places.
void AccountManager::SetupBindObserver() {
    auto& o = bindService.Observer;
    o.OnStartBindAccount = [] { AccountLogger::Info("开始绑定账号流程"); };
    o.OnStartBindProvider = [](AccountProviders provider) {
        AccountLogger::Info(runtime::Format("开始绑定 {0} 账号", to_string(provider)));
    };
    o.OnBindAccountSuccess = [this](const std::shared_ptr<InnerToken>& token) {
        AccountLogger::Info("绑定账号成功");
        BindCompletion(token);
    };
    o.OnBindProviderSuccess = [this](AccountProviders provider, const std::shared_ptr<InnerToken>& token) {
        AccountLogger::Info(runtime::Format("绑定 {0} 账号成功 - 开始更新用户信息", to_string(provider)));
        BindCompletion(token);
    };
    o.OnBindAccountFailed = [this](const AccountSdkError& error) {
        AccountLogger::Info(runtime::Format("绑定账号失败 - {0} - {1}", error.Code(), error.Message()));
        FailBind(error);
    };
    o.OnBindProviderFailed = [this](const AccountSdkError& error) {
        AccountLogger::Info(runtime::Format("绑定第三方失败 - {0} - {1}", error.Code(), error.Message()));
        FailBind(error);
    };
    o.OnCancelled = [this] {
        AccountLogger::Info("绑定流程被取消");
        FailBind(AccountSdkError::BindCancelled());
    };
    o.OnStartForedBindPhoneNumber = [] { AccountLogger::Info("开始强制绑定手机号流程"); };
    o.OnForedBindPhoneNumberSuccess = [this](const LoginResult& result) {
        AccountLogger::Info("强制绑定手机号成功");
        // Resumes the login that was paused in OnForedBindPhoneHandler. The copy keeps the
        // function alive even if the member is cleared while it runs.
        if (auto action = _ForedBindLoginResultAction) action(result);
    };
    // Logs alone and keeps the continuation, so a later success in the same bind flow can still
    // resume the login.
    o.OnForedBindPhoneNumberFailed = [](const AccountSdkError& error) {
        AccountLogger::Info(runtime::Format("强制绑定手机号失败 - {0} - {1}", error.Code(), error.Message()));
    };
    o.OnConpleted = [this] {
        AccountLogger::Info("绑定流程结束");
        // Drops the continuation when the bind flow ends, so it cannot be called for a later
        // login. _BindAccountCallable is left alone, because the profile refresh started by
        // BindCompletion may still have to answer through it.
        _ForedBindLoginResultAction = nullptr;
    };
}

}  // namespace zantrel
