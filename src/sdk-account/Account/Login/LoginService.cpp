/*
 * Runs logins from the screens, from a stored token or guest and from API calls, and reports
 * through Observer. A flow calls Start, obtains an inner token, announces it with
 * OnLoginInnerSuccess and then asks the server with PostVerifyLimitRequest whether the account may
 * play. Screen and API flows have separate versions of these steps: the first show a loader,
 * toasts and pages and can stay open for another try, the second hand failures to the observer. An
 * account switch checks the target token directly, and inner account logins answer a callable
 * without using the observer.
 */
#include "Account/Login/LoginService.h"

#include "Account/AccountLogger.h"
#include "Account/Analysis/InnerAnalysis.h"
#include "Account/Models/AccountErrors.h"
#include "Account/Network/AccountRequests.h"
#include "Agreement/UI/AgreementLinkOpener.h"
#include "Application.h"
#include "Format.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterAgreementService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"

namespace zantrel {

const NotificationKey<> LoginService::NotificationWillInnerLoginKey("zantrel.sdk.will.inner.login.message");
const NotificationKey<> LoginService::NotificationInnerLoginSuccessKey("zantrel.sdk.inner.login.success.message");
// Posted after an unknown limit answer and after a failed carrier pre-check, two paths that do not
// call OnLoginInnerFailure.
const NotificationKey<> LoginService::NotificationInnerLoginFailureKey("zantrel.sdk.inner.login.failure.message");
const NotificationKey<> LoginService::NotificationWillVerifyLimitKey("zantrel.sdk.will.verify.limit.message");
const NotificationKey<> LoginService::NotificationUserLoginSuccessKey("zantrel.sdk.account.login.success.message");
const NotificationKey<> LoginService::NotificationUserLoginFailureKey("zantrel.sdk.account.login.failure.message");

namespace {

// Observer slots are optional, and calling an empty std::function would throw
// std::bad_function_call.
template <class F, class... Args>
void Call(const F& action, Args&&... args) {
    if (action) action(std::forward<Args>(args)...);
}

const AccountSdkError kMissingPage(-1, "登录界面加载失败");

// The limit answer as analytics keeps it: neither the handed-out token nor the private data.
std::string LimitReport(const LoginLimitStatus& answer) {
    // Works on a copy, because the answer is const and LimitOutcome evaluates it after the report.
    runtime::Json report = answer.Raw;
    report.erase("oauth_access_token");
    report.erase("private_info");
    return report.dump();
}

// These four codes stop a carrier login before the native authorize; with a different code
// CarrierPreCheck goes on to Authorize.
bool IsCarrierUnusable(const std::string& code) {
    using C = MoblieCarrierAuthResult::Code;
    return code == C::UnknownCarrierSimCard || code == C::NotEnableCarrierNetwork || code == C::UnknownMoblieCarrier ||
           code == C::UnknownMoblieCarrierInfo;
}

}  // namespace

std::string to_string(LoginFlowType flow) {
    switch (flow) {
        case LoginFlowType::UIFlow:
            return "UIFlow";
        case LoginFlowType::AutoTokenFlow:
            return "AutoTokenFlow";
        case LoginFlowType::AutoGuestFlow:
            return "AutoGuestFlow";
        case LoginFlowType::SwitchFromInnerTokenFlow:
            return "SwitchFromInnerTokenFlow";
        case LoginFlowType::ApiPasswordFlow:
            return "ApiPasswordFlow";
        case LoginFlowType::ApiCodeFlow:
            return "ApiCodeFlow";
        case LoginFlowType::ApiProviderFlow:
            return "ApiProviderFlow";
        case LoginFlowType::ApiInnerTokenFlow:
            return "ApiInnerTokenFlow";
    }
    // Reached only by a value outside the enumerators, which is then shown as its number, so 42
    // becomes "42".
    return std::to_string(static_cast<int>(flow));
}

// Both views get this object as their handler and call back into it. The history is a plain
// pointer that is not owned and may be null, which is why its uses are guarded.
LoginService::LoginService(LoginHistoryRecord* historyRecord)
    : UIView(this), UIInnerAccountView(this), HistoryRecord(historyRecord) {}

// Lets the failure posted by ExecuteFromUI notice that its target is gone.
LoginService::~LoginService() { *alive_ = false; }

void LoginService::Initialize() {
    auto& registry = ModuleRegister::Service();
    // A missing module is not an error here; the uses choose a fallback. No configuration counts
    // as Mainland, no localization shows the key itself, and no agreement service gives a toast.
    _Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    _Agreement = registry.Get<IRegisterAgreementService>(ServiceIdentifier::AgreementService);
    _Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
    _Localization = registry.Get<IRegisterLocalization>(ServiceIdentifier::Localization);
    _AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
}

std::shared_ptr<IRegisterNetwork> LoginService::Network() const {
    // Asks the registry again while the member is empty, so a network registered after Initialize
    // is still found. The result can be null.
    if (_Network) return _Network;
    return ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
}

std::string LoginService::Localized(const std::string& key) const {
    return _Localization ? _Localization->GetLocalizedString(key) : key;
}

// Resets the retry budgets of guest ids and token refreshes. The retries themselves re-enter below
// this method and must not call it, or the limits would start over with each try.
void LoginService::Start(LoginFlowType flow) {
    flow_ = flow;
    guestRegenerations_ = 0;
    switchRefreshed_ = false;
    Call(Observer.OnLoginStart, flow);
}

bool LoginService::ShowPage(const LoginUIPage& page) {
    if (UIView.JumpTo(page)) return true;
    // A page that cannot be shown would leave the player with nothing to act on, so the login ends
    // here.
    FailMissingPage();
    return false;
}

void LoginService::FailMissingPage() {
    // The usual ending of a flow: first the outcome, then OnCompleted.
    Call(Observer.OnLoginUserFailure, false, kMissingPage);
    Call(Observer.OnCompleted);
}

void LoginService::EndIfNoScreen(const ServiceError& error) {
    // With a screen loaded the player can try again, so the flow stays open and nothing is
    // reported. Without one, as in an automatic login, the error has to end the flow.
    if (UIView.IsLoaded()) return;
    Call(Observer.OnLoginUserFailure, false, error);
    Call(Observer.OnCompleted);
}

bool LoginService::ShouldRegenerateGuest(const ServiceError& error) {
    // With a limit of 1, the first invalid guest error returns true and raises the count to 1, and
    // the second returns false and is handled as an ordinary failure. Screen and API flows share
    // the count.
    if (error.Code() != AccountSdkError::GuestInvalid().Code() || guestRegenerations_ >= kMaxGuestRegenerations)
        return false;
    ++guestRegenerations_;
    return true;
}

// ---- flows ----

void LoginService::ExecuteFromUI(bool isRetry) {
    if (isRetry) UIToast.Failure(Localized("account.message.account.expired"));
    Start(LoginFlowType::UIFlow);
    // Reported in a later frame: the caller hears nothing inside its own Login call.
    if (!UIView.Open()) {
        // The weak pointer no longer locks once the service is gone, and the flag turns false as
        // its destructor starts, so the posted call does not touch a dead object.
        MainThreadContext::Post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (auto live = alive.lock(); live && *live) FailMissingPage();
        });
    }
}

void LoginService::ExecuteAutoFromInner() {
    Start(LoginFlowType::AutoTokenFlow);
    // Quick mode, which is passed to the request and keeps the result out of the button click
    // report, since nobody clicked.
    VerifyInnerTokenFlow(true);
}

void LoginService::ExecuteAutoFromGuest() {
    Start(LoginFlowType::AutoGuestFlow);
    // Authorize looks for a stored guest login before it goes to the native side.
    Authorize(std::make_shared<OptionGuestLogin>());
}

void LoginService::VerifyServiceTarget(const LoginResult& loginResult) {
    const ServiceTarget target = _Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland;
    AccountLogger::Info(runtime::Format("验证当前 SDK 的服务地区 - {0}", std::string(to_string(target))));
    auto token = loginResult.Token();
    if (!token) {
        // A successful answer without a token cannot be checked any further, so it is treated as a
        // failed inner login.
        const AccountSdkError error(-1, "登录结果缺少登录令牌");
        Call(Observer.OnLoginInnerFailure, error);
        EndIfNoScreen(error);
        return;
    }
    // Must come before the check: the request built there is given no token, unlike the one for a
    // switch, so the observer has to receive the new token first.
    Call(Observer.OnLoginInnerSuccess, token);
    VerifyInnerTokenFlow(false);
}

void LoginService::Authorize(const std::shared_ptr<ILoginOptions>& options) {
    LoginRecord record;
    // A stored guest record replaces both the native authorize and the provider request. Its token
    // is present, because the history keeps only records that have a token and a profile.
    if (IsOption<OptionGuestLogin>(options) && HistoryRecord && HistoryRecord->TryGetGuestLoginRecord(record)) {
        Call(Observer.OnLoginInnerSuccess, record.Token);
        VerifyInnerTokenFlow(false);
        return;
    }
    UILoader.Show();
    NativeBridge::Instance()->Authorize(
        options, AuthorizeCallable(
                     [this, options](const std::shared_ptr<ProviderAuthorize>& authorize) {
                         UILoader.Hide();
                         RequestProviderLogin(authorize, options);
                     },
                     [this, options](const ServiceError& error) {
                         UILoader.Hide();
                         InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
                         // Cancelling is not a failure: there is no toast and no
                         // OnLoginInnerFailure. An open screen simply stays, and an automatic flow
                         // ends as cancelled.
                         if (error.Code() == AccountSdkError::ProviderAuthCancelled().Code()) {
                             AccountLogger::Info("第三方登录授权被取消");
                             EndIfNoScreen(AccountSdkError::LoginCancelled());
                             return;
                         }
                         // A carrier failure shows a fixed hint to use another login method, while
                         // other providers show their own message.
                         UIToast.Failure(options && options->GetProvider() == AccountProviders::MoblieCarrier
                                             ? "当前一键登录不可用，请使用其他登录方式"
                                             : error.Message());
                         AccountLogger::Warning(runtime::Format("授权失败 - {0}, {1}", error.Code(), error.Message()));
                         const AccountSdkError converted = ToAccountSdkError(error);
                         Call(Observer.OnLoginInnerFailure, converted);
                         EndIfNoScreen(converted);
                     }));
}

void LoginService::RequestProviderLogin(const std::shared_ptr<ProviderAuthorize>& authorize,
                                        const std::shared_ptr<ILoginOptions>& options) {
    UILoader.Show();
    // Authorizing only gave the provider's credentials; the login at the account server starts
    // here.
    Call(Observer.OnLoginInnerBeginAction);
    authorize->RequestLogin(
        options,
        ResultCallable<LoginResult>(
            [this](const LoginResult& result) {
                UILoader.Hide();
                // A Mainland provider account without a phone number binds one before it plays;
                // the forced bind's login result continues the flow.
                const ServiceTarget target =
                    _Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland;
                // The handler is tested here because ForedBindPhone returns silently without one,
                // which would leave the flow waiting for a result that never comes. Without a
                // handler the login goes on to the limit check.
                if (target == ServiceTarget::Mainland && result.IsNeedBind && Observer.OnForedBindPhoneHandler) {
                    AccountLogger::Info("第三方账号需要绑定手机号");
                    ForedBindPhone(result.BindCode);
                    return;
                }
                VerifyServiceTarget(result);
            },
            [this, options](const ServiceError& error) {
                UILoader.Hide();
                // The server rejected the guest id. A new id is generated and the same options are
                // authorized again, without Start, so the count keeps limiting the loop.
                if (ShouldRegenerateGuest(error)) {
                    AccountLogger::Info("需要重新生成游客标识符");
                    NativeBridge::Instance()->RegenerateGuestId();
                    Authorize(options);
                    return;
                }
                UIToast.Failure(error.Message());
                InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
                AccountLogger::Warning(runtime::Format("登录失败 - {0}, {1}", error.Code(), error.Message()));
                const AccountSdkError converted = ToAccountSdkError(error);
                Call(Observer.OnLoginInnerFailure, converted);
                // With a screen open the flow goes on after the toast; otherwise this error is the
                // final result.
                EndIfNoScreen(converted);
            }));
}

// Ends an API login that failed before the limit check. The true passed to OnLoginUserFailure
// marks that stage; failures during and after the check pass false.
void LoginService::ApiInnerLoginFailed(const ServiceError& error) {
    AccountLogger::Warning(runtime::Format("登录失败 - {0}, {1}", error.Code(), error.Message()));
    const AccountSdkError converted = ToAccountSdkError(error);
    Call(Observer.OnLoginInnerFailure, converted);
    Call(Observer.OnLoginUserFailure, true, converted);
    Call(Observer.OnCompleted);
}

// The api object travels along to the limit check, because an account in its cooldown period needs
// the hooks this object may offer.
void LoginService::ExecuteApiFromPassword(const std::shared_ptr<ApiLoginWithPassword>& api) {
    Start(LoginFlowType::ApiPasswordFlow);
    auto network = Network();
    if (!network) return ApiInnerLoginFailed(AccountSdkError(-1, "网络模块不可用"));
    network->Send(std::make_shared<PostLoginWithPasswordRequest>(api->Account, api->Password),
                  ResultCallable<LoginResult>([this, api](const LoginResult& r) { VerifyApiServiceTarget(r, api); },
                                              [this](const ServiceError& e) { ApiInnerLoginFailed(e); }));
}

void LoginService::ExecuteApiFromCode(const std::shared_ptr<ApiLoginWithCode>& api) {
    Start(LoginFlowType::ApiCodeFlow);
    auto network = Network();
    if (!network) return ApiInnerLoginFailed(AccountSdkError(-1, "网络模块不可用"));
    network->Send(std::make_shared<PostLoginWithCodeRequest>(api->Account, api->Code),
                  ResultCallable<LoginResult>([this, api](const LoginResult& r) { VerifyApiServiceTarget(r, api); },
                                              [this](const ServiceError& e) { ApiInnerLoginFailed(e); }));
}

void LoginService::ExecuteApiFromProvider(const std::shared_ptr<ApiLoginWithProvider>& api) {
    Start(LoginFlowType::ApiProviderFlow);
    AuthorizeFromAPI(LoginOptions::From(api->Provider), api);
}

// Runs under the provider flow type and without an api object, so an account in cooldown finds no
// hooks and ends as a failure.
void LoginService::ExecuteApiFromGuest() {
    Start(LoginFlowType::ApiProviderFlow);
    AuthorizeFromAPI(std::make_shared<OptionGuestLogin>(), nullptr);
}

// The API counterpart of Authorize. It shows no loader and does not look for a stored guest login,
// so a guest request goes to the native side.
void LoginService::AuthorizeFromAPI(const std::shared_ptr<ILoginOptions>& options,
                                    const std::shared_ptr<ILoginApiClass>& api) {
    NativeBridge::Instance()->Authorize(
        options, AuthorizeCallable(
                     [this, options, api](const std::shared_ptr<ProviderAuthorize>& authorize) {
                         RequestProviderLoginAPI(authorize, options, api);
                     },
                     [this](const ServiceError& error) {
                         if (error.Code() == AccountSdkError::ProviderAuthCancelled().Code()) {
                             AccountLogger::Info("API 第三方登录授权被取消");
                             // There is no page to return to, so a cancel is reported in full:
                             // inner failure, user failure and completion.
                             Call(Observer.OnLoginInnerFailure, AccountSdkError::LoginCancelled());
                             Call(Observer.OnLoginUserFailure, true, AccountSdkError::LoginCancelled());
                         } else {
                             AccountLogger::Warning(
                                 runtime::Format("API 第三方授权失败 - {0}, {1}", error.Code(), error.Message()));
                             const AccountSdkError converted = ToAccountSdkError(error);
                             Call(Observer.OnLoginInnerFailure, converted);
                             Call(Observer.OnLoginUserFailure, true, converted);
                         }
                         Call(Observer.OnCompleted);
                     }));
}

void LoginService::RequestProviderLoginAPI(const std::shared_ptr<ProviderAuthorize>& authorize,
                                           const std::shared_ptr<ILoginOptions>& options,
                                           const std::shared_ptr<ILoginApiClass>& api) {
    authorize->RequestLogin(
        options,
        ResultCallable<LoginResult>([this, api](const LoginResult& result) { VerifyApiServiceTarget(result, api); },
                                    [this, options, api](const ServiceError& error) {
                                        // Same retry as in the screen flow, but through
                                        // AuthorizeFromAPI, so the result stays on the API path
                                        // and keeps its api object.
                                        if (ShouldRegenerateGuest(error)) {
                                            AccountLogger::Info("需要重新生成游客标识符");
                                            NativeBridge::Instance()->RegenerateGuestId();
                                            AuthorizeFromAPI(options, api);
                                            return;
                                        }
                                        UIToast.Failure(error.Message());
                                        ApiInnerLoginFailed(error);
                                    }));
}

void LoginService::VerifyApiServiceTarget(const LoginResult& result, const std::shared_ptr<ILoginApiClass>& api) {
    const ServiceTarget target = _Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland;
    AccountLogger::Info(runtime::Format("验证当前 SDK 的服务地区 - {0}", std::string(to_string(target))));
    // Tested before the token is announced, so the observer gets no OnLoginInnerSuccess for an
    // account that may not go on. For other targets IsNeedBind is not looked at.
    if (target == ServiceTarget::Mainland && result.IsNeedBind) {
        // The phone bind of an API login has no flow: the login ends as a failure.
        AccountLogger::Warning("当前账号需要绑定手机号, 但逻辑暂未实现");
        Call(Observer.OnLoginUserFailure, true, AccountSdkError(-1, "当前账号需要绑定手机号"));
        Call(Observer.OnCompleted);
        return;
    }
    auto token = result.Token();
    if (!token) return ApiInnerLoginFailed(AccountSdkError(-1, "登录结果缺少登录令牌"));
    // As in the screen flow, the token is announced before the check, whose request does not name
    // it.
    Call(Observer.OnLoginInnerSuccess, token);
    VerifyApiInnerTokenFlow(api);
}

void LoginService::ExecuteApiFromInnerToken(const std::shared_ptr<ApiLoginWithToken>& api,
                                            const std::shared_ptr<InnerToken>& token) {
    // The caller already has an inner token, so the login request is skipped and the flow joins
    // the others at the announcement.
    Start(LoginFlowType::ApiInnerTokenFlow);
    Call(Observer.OnLoginInnerSuccess, token);
    VerifyApiInnerTokenFlow(api);
}

// ---- limit checks ----

void LoginService::VerifyInnerTokenFlow(bool quick) {
    // Stays up until the answer has been handled, so the loader covers the change to a limit page
    // or the closing of the screens.
    UILoader.Show();
    Call(Observer.OnIntoVerifyInnerTokenFlow);
    auto network = Network();
    // Ends the flow even if a screen is open, unlike a missing network in AccountLogin, which
    // leaves the page for another try.
    if (!network) {
        UILoader.Hide();
        Call(Observer.OnLoginUserFailure, false, AccountSdkError(-1, "网络模块不可用"));
        Call(Observer.OnCompleted);
        return;
    }
    network->Send(std::make_shared<PostVerifyLimitRequest>(quick),
                  ResultCallable<LoginLimitStatus>(
                      [this, quick](const LoginLimitStatus& answer) {
                          // Reported before the outcome is handled. The callback carries no status
                          // code, so 200 is written as the code for an answer that arrived, even
                          // if it refuses the login.
                          if (!quick) InnerAnalysis::ReportButtonClickResClear(200, LimitReport(answer));
                          LimitOutcome(answer);
                          UILoader.Hide();
                      },
                      [this, quick](const ServiceError& error) {
                          if (!quick) InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
                          AccountLogger::Warning(runtime::Format("登录失败 - {0}, {1}", error.Code(), error.Message()));
                          // A failed check ends the login without a toast or page; the observer
                          // gets the converted error.
                          Call(Observer.OnLoginUserFailure, false, ToAccountSdkError(error));
                          Call(Observer.OnCompleted);
                          UILoader.Hide();
                      }));
}

// Turns the server's answer into an end or a page. Only success, or an unknown status without a
// screen, ends the flow here. The limit pages leave it open until the player closes the screen or
// revokes the account deletion; a page that cannot be shown ends it through ShowPage.
void LoginService::LimitOutcome(const LoginLimitStatus& answer) {
    auto profile = answer.Profile();
    switch (answer.Status()) {
        case VerifyLimitType::Success:
            // The screens close before the observer hears of the success, so its handlers run with
            // the login page gone. An answer without an access token still counts as success and
            // passes a default AccessToken.
            UIView.Close();
            Call(Observer.OnLoginUserSuccess, answer.OAuth2Token().value_or(AccessToken()), profile);
            Call(Observer.OnCompleted);
            return;
        case VerifyLimitType::AllowFailed:
            ShowPage(LoginUIPage::LoginLimitPage("当前账号已被限制登录，请联系客服处理"));
            return;
        // The page names the account and the start and end of the cooldown. RevokeDeleteAccount
        // runs this check again after a successful revoke.
        case VerifyLimitType::AccountInCooldownFailed:
            ShowPage(LoginUIPage::CoolDownTipsPage(runtime::Format(Localized("message.account.delete.tips.afterlogin"),
                                                                   profile->Account, profile->StartDate(),
                                                                   profile->DeadlineDate())));
            return;
        case VerifyLimitType::AccountBannedFailed:
            ShowPage(LoginUIPage::LoginLimitPage(
                profile->UnblockedAt == -1
                    ? Localized("account.page.block.forever")
                    : runtime::Format(Localized("account.page.block.hours"), profile->BanDate())));
            return;
        default: {
            const std::string text = runtime::Format("[retCode:{0}] 登录失败，未知的处理类型结果", answer.RetCode);
            UIToast.Failure(text);
            NotificationCenter::Default().Post(NotificationInnerLoginFailureKey);
            // The automatic flows have no screen to try again on: they end here.
            EndIfNoScreen(AccountSdkError(-1, text));
            return;
        }
    }
}

// The API version of the limit check. It opens no pages and sends no click report, so a refused
// login ends at once, except that a cooldown may wait for the caller's decision.
void LoginService::VerifyApiInnerTokenFlow(const std::shared_ptr<ILoginApiClass>& api) {
    Call(Observer.OnIntoVerifyInnerTokenFlow);
    auto network = Network();
    if (!network) {
        Call(Observer.OnLoginUserFailure, false, AccountSdkError(-1, "网络模块不可用"));
        Call(Observer.OnCompleted);
        return;
    }
    network->Send(std::make_shared<PostVerifyLimitRequest>(false),
                  ResultCallable<LoginLimitStatus>(
                      [this, api](const LoginLimitStatus& answer) {
                          switch (answer.Status()) {
                              // A plain failure and a restriction are told apart: this one gives
                              // LoginApiFailed, while blocked and unknown states in the default
                              // branch give LimitOrBlocked.
                              case VerifyLimitType::Failed:
                                  Call(Observer.OnLoginUserFailure, false, AccountSdkError::LoginApiFailed());
                                  Call(Observer.OnCompleted);
                                  return;
                              case VerifyLimitType::Success:
                                  Call(Observer.OnLoginUserSuccess, answer.OAuth2Token().value_or(AccessToken()),
                                       answer.Profile());
                                  Call(Observer.OnCompleted);
                                  return;
                              case VerifyLimitType::AccountInCooldownFailed:
                                  // Neither result nor completion is reported yet, because the
                                  // hooks decide how the flow goes on.
                                  AccountCooldownHandler(api);
                                  return;
                              default:
                                  Call(Observer.OnLoginUserFailure, false, LoginApiError::LimitOrBlocked());
                                  Call(Observer.OnCompleted);
                                  return;
                          }
                      },
                      [this](const ServiceError& error) {
                          AccountLogger::Warning(runtime::Format("登录失败 - {0}, {1}", error.Code(), error.Message()));
                          Call(Observer.OnLoginUserFailure, false, ToAccountSdkError(error));
                          Call(Observer.OnCompleted);
                      }));
}

void LoginService::AccountCooldownHandler(const std::shared_ptr<ILoginApiClass>& api) {
    // A cast of a null api, as from a guest login, also gives null. Such a caller has no way to
    // ask the player, so the login is refused.
    auto hook = std::dynamic_pointer_cast<IRevokeDeleteAccount>(api);
    if (!hook || !hook->OnAccountCooldownInterrupt) {
        AccountLogger::Warning("当前账号在注销冷静期内，但未实现 IRevokeDeleteAccount 接口，无法继续登录流程");
        Call(Observer.OnLoginUserFailure, false, LoginApiError::LimitOrBlocked());
        Call(Observer.OnCompleted);
        return;
    }
    // Set before the hook runs, because the hook may answer inside its own call. After a resume or
    // an abort the flag is cleared, and further answers are ignored.
    _IsInRevokeProgress = true;
    hook->OnAccountCooldownInterrupt(
        [this, api] {
            if (!_IsInRevokeProgress) return;
            // The player may have logged in another way while the hook was waiting; the old flow
            // then must not start a second check.
            if (auto account = _AccountService.lock(); account && account->Profile()) {
                AccountLogger::Warning("当前账号已经登录，无需继续登录流程");
                return;
            }
            _IsInRevokeProgress = false;
            // Asks the server again instead of assuming the deletion was revoked. If the account
            // is still in cooldown, the hook is called once more.
            VerifyApiInnerTokenFlow(api);
        },
        [this] {
            if (!_IsInRevokeProgress) return;
            AccountLogger::Warning("当前账号在注销冷静期内，用户选择中断登录流程");
            _IsInRevokeProgress = false;
            // The caller chose to stop, which ends the login with the same error as a missing
            // hook.
            Call(Observer.OnLoginUserFailure, false, LoginApiError::LimitOrBlocked());
            Call(Observer.OnCompleted);
        });
}

// ---- switch ----

void LoginService::ExecuteSwitchFromInnerToken(const std::shared_ptr<InnerToken>& token) {
    Start(LoginFlowType::SwitchFromInnerTokenFlow);
    VerifySwitchInnerTokenFlow(token);
}

// Checks the target with its own token in the request. The token is not announced through
// OnLoginInnerSuccess; the observer receives it only with OnSwitchAccountSuccess, so a refused
// switch does not hand it over.
void LoginService::VerifySwitchInnerTokenFlow(const std::shared_ptr<InnerToken>& token) {
    Call(Observer.OnIntoVerifyInnerTokenFlow);
    auto network = Network();
    if (!network || !token) {
        Call(Observer.OnSwitchAccountFailure, AccountSdkError::SwitchAccountFailed());
        Call(Observer.OnCompleted);
        return;
    }
    network->Send(std::make_shared<PostVerifyLimitRequest>(*token),
                  ResultCallable<LoginLimitStatus>(
                      [this, token](const LoginLimitStatus& answer) {
                          // Bans, cooldowns and unknown states all become one switch failure; no
                          // page is opened for them.
                          if (answer.Status() == VerifyLimitType::Success)
                              Call(Observer.OnSwitchAccountSuccess, token, answer.OAuth2Token().value_or(AccessToken()),
                                   answer.Profile());
                          else
                              Call(Observer.OnSwitchAccountFailure, AccountSdkError::SwitchAccountFailed());
                          Call(Observer.OnCompleted);
                      },
                      [this, token](const ServiceError& error) {
                          // One refresh of the target per switch: a second 401 ends it.
                          if (error.Code() == AccountSdkError::InnerTokenExpired().Code() && !switchRefreshed_) {
                              // Set before the refresh, because its success comes back through
                              // VerifySwitchInnerTokenFlow and may land in this branch again.
                              switchRefreshed_ = true;
                              RefreshInnerTokenFromSwitch(token);
                              return;
                          }
                          Call(Observer.OnSwitchAccountFailure, ToAccountSdkError(error));
                          Call(Observer.OnCompleted);
                      }));
}

void LoginService::RefreshInnerTokenFromSwitch(const std::shared_ptr<InnerToken>& token) {
    AccountLogger::Info("切换账号 - 需要刷新目标 InnerToken");
    Network()->Send(std::make_shared<PostRefreshInnerTokenRequest>(*token),
                    ResultCallable<InnerToken>(
                        [this](const InnerToken& fresh) {
                            AccountLogger::Info("切换账号 - 刷新目标 InnerToken 成功");
                            // The refreshed token takes the place of the old one for the rest of
                            // the flow, so it is also the one handed over on success.
                            VerifySwitchInnerTokenFlow(std::make_shared<InnerToken>(fresh));
                        },
                        [this](const ServiceError& error) {
                            AccountLogger::Warning(runtime::Format("切换账号 - 刷新目标 InnerToken 失败: {0}, {1}",
                                                                   error.Code(), error.Message()));
                            Call(Observer.OnSwitchAccountFailure, ToAccountSdkError(error));
                            Call(Observer.OnCompleted);
                        }));
}

// ---- sandbox ----

void LoginService::ExecuteApiFromInnerAccount(const std::string& account, LoginApiCallable callable) {
    // Stands apart from the flows above: it calls neither Start nor the observer, runs no limit
    // check, and answers only the callable. The account is masked in the log.
    AccountLogger::Info("发起内部账号登录 - " + AccountLogger::MaskAccount(account));
    auto network = Network();
    if (!network) return callable.InvokeLoginFailure(LoginApiError(-1, "网络模块不可用"));
    network->Send(std::make_shared<PostLoginWithInnerAccountRequest>(account),
                  ResultCallable<InviteTestToken>(
                      [callable](const InviteTestToken& answer) {
                          AccountLogger::Info("使用内部账号登录成功");
                          callable.InvokeLoginSuccess(answer.Token(), *answer.Profile());
                      },
                      [callable](const ServiceError& error) {
                          AccountLogger::Warning(
                              runtime::Format("使用内部账号登录失败 - {0}, {1}", error.Code(), error.Message()));
                          callable.InvokeLoginFailure(ToLoginApiError(error));
                      }));
}

void LoginService::ExecuteFromInnerAccountUI(LoginCallable callable) {
    // Kept until the player commits an account successfully or closes the view; both take it out
    // of the member before they use it.
    _innerAccountCallable = std::make_shared<LoginCallable>(std::move(callable));
    if (!UIInnerAccountView.Open()) {
        // Taken out first, so a later call can store its own callable before this one is answered.
        // The posted action captures only the callable, so it does not depend on the service, and
        // the caller hears nothing inside its own call.
        auto pending = std::move(_innerAccountCallable);
        _innerAccountCallable.reset();
        MainThreadContext::Post([pending] { pending->InvokeLoginFailure(kMissingPage); });
    }
}

void LoginService::ForedBindPhone(const std::string& bindCode) {
    if (!Observer.OnForedBindPhoneHandler) return;
    // The bind returns a complete login result, which enters the flow at the same point as a
    // provider login that needed no bind.
    Observer.OnForedBindPhoneHandler(bindCode, [this](const LoginResult& result) { VerifyServiceTarget(result); });
}

// ---- login screens' handler ----

void LoginService::PageChanged(const LoginUIPage& oldPage, const LoginUIPage& newPage) {
    AccountLogger::Info(
        runtime::Format("UI 跳转 {0} -> {1}", to_string(oldPage.PageState), to_string(newPage.PageState)));
}

// Shared by password login, code login and registration. A failure shows a toast and leaves the
// page open, so neither OnLoginUserFailure nor OnCompleted is called for it.
void LoginService::AccountLogin(const std::string& account, std::shared_ptr<TolvaRequestAbstract<LoginResult>> request,
                                bool report) {
    UILoader.Show();
    Call(Observer.OnLoginInnerBeginAction);
    auto network = Network();
    if (!network) {
        UILoader.Hide();
        UIToast.Failure("网络模块不可用");
        return;
    }
    network->SendRequest(
        request, ResponseSink::For<LoginResult>(ResultCallable<LoginResult>(
                     [this, account](const LoginResult& result) {
                         // Passes on the typed account as soon as the server has accepted it,
                         // before the limit check, so it is reported even for an account that is
                         // then refused.
                         Call(Observer.OnLoginAccountFinishFromUI, account);
                         VerifyServiceTarget(result);
                         UILoader.Hide();
                     },
                     [this, report](const ServiceError& error) {
                         UIToast.Failure(error.Message());
                         AccountLogger::Warning(runtime::Format("登录失败 - {0}, {1}", error.Code(), error.Message()));
                         // False for a registration, whose failure is then only shown and logged,
                         // not reported to analytics or the observer.
                         if (report) {
                             InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
                             Call(Observer.OnLoginInnerFailure, ToAccountSdkError(error));
                         }
                         UILoader.Hide();
                     })));
}

void LoginService::LoginWithPassword(const std::string& account, const std::string& password) {
    AccountLogin(account, std::make_shared<PostLoginWithPasswordRequest>(account, password), true);
}

void LoginService::LoginWithCode(const std::string& account, const std::string& code) {
    AccountLogin(account, std::make_shared<PostLoginWithCodeRequest>(account, code), true);
}

void LoginService::RegisterAndLogin(const std::string& account, const std::string& password, const std::string& code) {
    AccountLogin(account, std::make_shared<PostRegisterAccountRequest>(account, password, code), false);
}

// A carrier login first asks whether the device can do it at all. The click flag matters only for
// that pre-check and its report; other options, including null, go straight to Authorize.
void LoginService::LoginWithProviderOptions(const std::shared_ptr<ILoginOptions>& options, bool isUIClick) {
    if (options && options->GetProvider() == AccountProviders::MoblieCarrier)
        return CarrierPreCheck(options, isUIClick);
    Authorize(options);
}

void LoginService::CarrierPreCheck(const std::shared_ptr<ILoginOptions>& options, bool isUIClick) {
    UILoader.Show();
    NativeBridge::Instance()->AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult>(
        [this, options, isUIClick](const MoblieCarrierAuthResult& result) {
            // The call itself succeeded, but its result can still say that the device cannot use
            // this login, so the native authorize is not started.
            if (IsCarrierUnusable(result.ResultCode)) {
                AccountLogger::Warning("<预取号>当前设备状态无法使用一键登录，不发起原生调用");
                UILoader.Hide();
                // The first unusable result passes without a toast and later ones show it. CloseUI
                // clears the flag, so a newly opened screen starts silently again.
                if (_notFirstCarrierAuth) UIToast.Failure("当前一键登录不可用，请使用其他登录方式");
                _notFirstCarrierAuth = true;
                if (isUIClick) {
                    std::int32_t code = 0;
                    try {
                        // The code arrives as text. Text that is not a number, or is too large,
                        // makes stoi throw, and the report then carries 0; "123" is reported as
                        // 123.
                        code = std::stoi(result.ResultCode);
                    } catch (const std::exception&) {}
                    InnerAnalysis::ReportButtonClickResClear(code, result.ResultMsg);
                }
                NotificationCenter::Default().Post(std::string("MoblieCarrier_CloseLoginPage"));
                return;
            }
            UILoader.Hide();
            Authorize(options);
        },
        [this, isUIClick](const ServiceError& error) {
            if (isUIClick) InnerAnalysis::ReportButtonClickResClear(error.Code(), error.Message());
            UILoader.Hide();
            UIToast.Failure(runtime::Format("[{0}] {1}", error.Code(), error.Message()));
            NotificationCenter::Default().Post(NotificationInnerLoginFailureKey);
        }));
}

void LoginService::RetrievePassword(const std::string& account, const std::string& newPassword, const std::string& code,
                                    CodeCategory codeCategory) {
    auto network = Network();
    if (!network) return UIToast.Failure("网络模块不可用");
    UILoader.Show();
    network->Send(
        std::make_shared<PostRetrievePasswordRequest>(account, newPassword, code, codeCategory),
        ResultCallable<>(
            [this] {
                AccountLogger::Info("密码重置成功");
                // A reset does not log in: the player is sent to the password page and has to
                // enter the new password there.
                UIView.JumpTo(LoginUIPage::PwdLoginPage(""));
                UIToast.Success("密码重置成功，请重新登录");
                UILoader.Hide();
            },
            [this](const ServiceError& error) {
                UIToast.Failure(error.Message());
                AccountLogger::Warning(runtime::Format("密码重置失败 - {0}, {1}", error.Code(), error.Message()));
                UILoader.Hide();
            }));
}

void LoginService::SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                                        std::function<void(SendCodeStatus)> smsAction) {
    // The action hears Sending first and then one final state, Finished or Failure. A missing
    // network gives Failure as well, so a page waiting on the action is released.
    if (smsAction) smsAction(SendCodeStatus::Sending);
    // Built for the analytics report, not for the request, which takes the values directly. Both
    // enums are written as numbers.
    runtime::Json post = runtime::Json::object();
    post["account"] = account;
    post["code_category"] = static_cast<int>(codeCategory);
    post["code_action"] = static_cast<int>(codeAction);
    const std::string postData = post.dump();
    const bool overseas = _Configuration && _Configuration->SdkServiceTarget() == ServiceTarget::Overseas;
    auto network = Network();
    if (!network) {
        UIToast.Failure("网络模块不可用");
        if (smsAction) smsAction(SendCodeStatus::Failure);
        return;
    }
    network->Send(
        std::make_shared<PostSendSmsCodeRequest>(account, codeAction, codeCategory),
        ResultCallable<>(
            [this, postData, overseas, smsAction] {
                InnerAnalysis::ReportButtonClickRes("验证码登录", "发送验证码", postData, 200, "{}");
                // Success shows a toast only overseas; on Mainland it is visible only through the
                // Finished state.
                if (overseas) UIToast.Success(Localized("account.message.code.send.succeeded"));
                if (smsAction) smsAction(SendCodeStatus::Finished);
            },
            [this, postData, overseas, smsAction](const ServiceError& error) {
                InnerAnalysis::ReportButtonClickRes("验证码登录", "发送验证码", postData, error.Code(),
                                                    error.Message());
                // The same text in two styles, as a failure overseas and as a warning otherwise.
                if (overseas)
                    UIToast.Failure(Localized("account.message.code.send.failed"));
                else
                    UIToast.Warning(Localized("account.message.code.send.failed"));
                AccountLogger::Warning(runtime::Format("验证码发送失败 - {0}, {1}", error.Code(), error.Message()));
                if (smsAction) smsAction(SendCodeStatus::Failure);
            }));
}

void LoginService::RevokeDeleteAccount() {
    auto network = Network();
    if (!network) return UIToast.Failure("网络模块不可用");
    UILoader.Show();
    network->Send(
        std::make_shared<PostRevokeDeleteAccountRequest>(),
        ResultCallable<>(
            [this] {
                AccountLogger::Info("撤销删除账号成功");
                // Hidden before the new check, which shows the loader again on its own. The check
                // decides whether the login now succeeds, so the revoke itself reports nothing to
                // the observer.
                UILoader.Hide();
                VerifyInnerTokenFlow(false);
            },
            [this](const ServiceError& error) {
                UIToast.Failure(error.Message());
                AccountLogger::Warning(runtime::Format("撤销删除账号失败 - {0}, {1}", error.Code(), error.Message()));
                UILoader.Hide();
            }));
}

// Closing by the player ends the flow with a cancel and a completion, without OnLoginUserFailure.
void LoginService::CloseUI() {
    UIView.Close();
    Call(Observer.OnCancelledFromUI);
    Call(Observer.OnCompleted);
    _notFirstCarrierAuth = false;
}

void LoginService::SwitchOther() { UIView.JumpTo(LoginUIPage::SelectPage()); }

void LoginService::OpenTermsOfUse() {
    // The agreement module is optional; without it there is no address to open, so the player gets
    // a toast and the log names the missing package.
    if (!_Agreement) {
        UIToast.Normal("未接入运营工具包，无法获取协议地址");
        AccountLogger::Warning("需要接入 TolvaOperations 获取使用条款链接");
        return;
    }
    AgreementLinkOpener::Open(_Agreement->GetTermsOfUseURL());
}

void LoginService::OpenPrivacyPolicy() {
    if (!_Agreement) {
        UIToast.Normal("未接入运营工具包，无法获取协议地址");
        AccountLogger::Warning("需要接入 TolvaOperations 获取隐私协议链接");
        return;
    }
    AgreementLinkOpener::Open(_Agreement->GetPrivacyProtocolURL());
}

void LoginService::OpenContactUs() {
    CustomerService::OpenContactUs([this](bool opened) {
        // Only a failed opening needs a word, since a successful one is visible by itself.
        if (!opened) UIToast.Failure("未接入客服服务，打开失败");
    });
}

std::vector<std::string> LoginService::GetAccounts() {
    return HistoryRecord ? HistoryRecord->GetAccounts() : std::vector<std::string>{};
}

void LoginService::DeleteSelectedAccount(const std::string& account) {
    if (HistoryRecord) HistoryRecord->RemoveAccount(account);
}

void LoginService::TryOpenMiniGame(const IMiniGameConfig& config) { NativeBridge::Instance()->TryOpenMiniGame(config); }

// ---- inner sandbox account view ----

std::string LoginService::LastInnerAccount() {
    // The key is built from app id and target, like "42-<target>-InnerAccount" for app 42, and has
    // to stay identical to the one CommitInnerAccount saves under, or the last account is not
    // found.
    const std::string appId = _Configuration ? _Configuration->AppID() : std::string();
    const std::string target(to_string(_Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland));
    return HistoryRecord ? HistoryRecord->LoadString(runtime::Format("{0}-{1}-InnerAccount", appId, target))
                         : std::string();
}

void LoginService::CommitInnerAccount(const std::string& account) {
    AccountLogger::Info("发起测试内部账号 UI 登录 - " + AccountLogger::MaskAccount(account));
    auto network = Network();
    if (!network) return UIToast.Failure("网络模块不可用");
    UILoader.Show();
    network->Send(
        std::make_shared<PostLoginWithInnerAccountRequest>(account),
        ResultCallable<InviteTestToken>(
            [this, account](const InviteTestToken& answer) {
                AccountLogger::Info("使用测试内部账号 UI 登录成功");
                // The view closes and the callable leaves the member before it is invoked, so its
                // handler may open the view again with a new callable without losing it.
                UIInnerAccountView.Close();
                auto callable = std::move(_innerAccountCallable);
                _innerAccountCallable.reset();
                if (callable) callable->InvokeLoginSuccess(answer.Token(), *answer.Profile());
                const std::string appId = _Configuration ? _Configuration->AppID() : std::string();
                const std::string target(
                    to_string(_Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland));
                // Saved only after a successful login, so LastInnerAccount does not offer a name
                // the server refused.
                if (HistoryRecord)
                    HistoryRecord->SaveString(runtime::Format("{0}-{1}-InnerAccount", appId, target), account);
                UILoader.Hide();
            },
            [this](const ServiceError& error) {
                AccountLogger::Warning(
                    runtime::Format("使用测试内部账号 UI 登录失败 - {0}, {1}", error.Code(), error.Message()));
                // The view stays open and the callable stays stored, so the player can correct the
                // account and commit again.
                UIToast.Failure(error.Message());
                UILoader.Hide();
            }));
}

void LoginService::CloseInnerAccountUI() {
    AccountLogger::Info("测试内部账号 UI 登录被主动取消");
    UIInnerAccountView.Close();
    // Emptied before the call for the same reason as on success. The caller gets a cancel, and a
    // close without a pending callable does nothing more.
    auto callable = std::move(_innerAccountCallable);
    _innerAccountCallable.reset();
    if (callable) callable->InvokeLoginFailure(AccountSdkError::LoginCancelled());
}

}  // namespace zantrel
