/*
 * Binds and unbinds the ways into an account, for direct calls and for the screens of UIBindView,
 * and reports mostly through the optional callbacks of Observer. A phone or email bind and an
 * unbind take two requests, the change itself and then a token refresh, and count as done only
 * when the refresh succeeds; provider and forced phone binds get their new token or login result
 * in the bind's own answer. Initialize has to run first: until then there is no network module and
 * requests fail with the same error. Pending callbacks hold a plain this pointer, so the service
 * must outlive its requests.
 */
#include "Account/Bind/BindService.h"

#include "Account/AccountLogger.h"
#include "Account/Native/NativeBridge.h"
#include "Account/Network/AccountRequests.h"
#include "Account/Login/LoginService.h"
#include "Format.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"

namespace zantrel {

namespace {

// Skips an empty callback, so an observer need set only the hooks it wants; calling an empty
// std::function would throw.
template <class F, class... Args>
void Call(const F& action, Args&&... args) {
    if (action) action(std::forward<Args>(args)...);
}

const AccountSdkError kNoNetwork(-1, "网络模块不可用");

}  // namespace

// Both registrations use this as the observer key. The destructor removes them by the same key;
// otherwise the center would keep a handler that points to a destroyed service.
BindService::BindService() : UIBindView(this) {
    auto& center = NotificationCenter::Default();
    center.AddObserver(this, LoginService::NotificationUserLoginSuccessKey.Identifier, std::function<void()>([this] {
                           // Prefetched once per login; the answer is not used.
                           FetchBindInfo(ResultCallable<BindInfo>());
                       }));
    center.AddObserver(this, std::string("zantrel.sdk.account.logout.message"), std::function<void()>([] {}));
}

BindService::~BindService() { NotificationCenter::Default().RemoveObserverAll(this); }

// The modules are looked up once and kept, so they must be in the registry before this runs; one
// registered later is not seen until Initialize is called again.
void BindService::Initialize() {
    auto& registry = ModuleRegister::Service();
    _Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    _Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
}

// Without a configuration the answer is false, so the phone variants are the fallback.
bool BindService::Overseas() const {
    return _Configuration && _Configuration->SdkServiceTarget() == ServiceTarget::Overseas;
}

// Tells the token refresh which login method belongs to the target: email overseas, phone
// otherwise.
std::shared_ptr<ILoginOptions> BindService::BindOption() const {
    if (Overseas()) return std::make_shared<OptionEmailLogin>();
    return std::make_shared<OptionPhoneLogin>();
}

void BindService::FetchBindInfo(ResultCallable<BindInfo> callable) {
    if (!_Network) {
        // The failure is handed to the main thread context rather than invoked here, and the
        // lambda keeps its own copy of the callable.
        MainThreadContext::Post([callable] { callable.InvokeFailure(kNoNetwork); });
        return;
    }
    _Network->Send(std::make_shared<GetAccountBindInfoRequest>(), std::move(callable));
}

// Sends the first of the two requests. Its success only starts RefreshInnerToken, which raises
// OnBindAccountSuccess once the new token is there.
void BindService::ExecuteBindEmailOrPhone(const UserProfile& profile, const InnerToken& innerToken,
                                          const std::string& number, const std::string& password,
                                          const std::string& code) {
    Call(Observer.OnStartBindAccount);
    if (!_Network) return Call(Observer.OnBindAccountFailed, kNoNetwork);
    // The argument count picks the constructor: three for an email bind with a password, two for a
    // phone bind, where the password parameter is ignored.
    auto request = Overseas() ? std::make_shared<PostBindAccountRequest>(number, password, code)
                              : std::make_shared<PostBindAccountRequest>(number, code);
    // Copied, as is the token in the lambda, because the referenced arguments may be gone when the
    // answer arrives.
    const std::string name = profile.DispalyName;
    _Network->Send(request,
                   ResultCallable<>([this, name, innerToken] { RefreshInnerToken(name, innerToken, BindOption()); },
                                    [this](const ServiceError& error) {
                                        Call(Observer.OnBindAccountFailed, ToAccountSdkError(error));
                                    }));
}

// Exchanges the token for a new one after a bind and passes the result to the observer; nothing is
// stored here, so taking over the new token is up to the observer. An empty display name selects
// the request without a name.
void BindService::RefreshInnerToken(const std::string& displayName, const InnerToken& token,
                                    const std::shared_ptr<ILoginOptions>& option) {
    AccountLogger::Info("<绑定> 需要刷新 InnerToken");
    auto request = displayName.empty() ? std::make_shared<PostRefreshInnerTokenRequest>(token, *option)
                                       : std::make_shared<PostRefreshInnerTokenRequest>(token, *option, displayName);
    _Network->Send(request, ResultCallable<InnerToken>(
                                [this](const InnerToken& fresh) {
                                    AccountLogger::Info("<绑定> 刷新 InnerToken 成功");
                                    Call(Observer.OnBindAccountSuccess, std::make_shared<InnerToken>(fresh));
                                    Call(Observer.OnConpleted);
                                },
                                [this](const ServiceError& error) {
                                    AccountLogger::Info(runtime::Format("<绑定> 刷新 InnerToken 失败：{0} - {1}",
                                                                        error.Code(), error.Message()));
                                    Call(Observer.OnBindAccountFailed, ToAccountSdkError(error));
                                }));
}

// Works in two steps: the native bridge obtains the user's authorization, then the returned
// authorize object sends the bind. The answer already contains the new token, so RefreshInnerToken
// is not needed. Success, failure and cancellation all end with OnConpleted, after the more
// specific callback.
void BindService::ExecuteBindProvider(AccountProviders provider, const InnerToken& innerToken) {
    Call(Observer.OnStartBindAccount);
    Call(Observer.OnStartBindProvider, provider);
    NativeBridge::Instance()->Authorize(
        provider,
        AuthorizeCallable(
            [this, provider, innerToken](const std::shared_ptr<ProviderAuthorize>& authorize) {
                authorize->RequestBind(provider, innerToken,
                                       ResultCallable<InnerToken>(
                                           [this, provider](const InnerToken& fresh) {
                                               Call(Observer.OnBindProviderSuccess, provider,
                                                    std::make_shared<InnerToken>(fresh));
                                               Call(Observer.OnConpleted);
                                           },
                                           [this](const ServiceError& error) {
                                               Call(Observer.OnBindProviderFailed, ToAccountSdkError(error));
                                               Call(Observer.OnConpleted);
                                           }));
            },
            [this](const ServiceError& error) {
                // A cancellation arrives as an error and is recognised by its code, so the
                // observer hears OnCancelled instead of a failed bind.
                if (error.Code() == AccountSdkError::ProviderAuthCancelled().Code()) {
                    Call(Observer.OnCancelled);
                } else {
                    AccountLogger::Warning(runtime::Format("第三方授权失败: {0} - {1}", error.Code(), error.Message()));
                    Call(Observer.OnBindProviderFailed, ToAccountSdkError(error));
                }
                Call(Observer.OnConpleted);
            }));
}

// Answers through the callable, not through Observer. A failure does not prove that the binding
// still exists: if the first request succeeds and the refresh fails, the account is already
// unbound and only the new token is missing. The log texts tell the two cases apart, the callable
// does not.
void BindService::ExecuteUnBindFromId(const std::string& bindId, const InnerToken& innerToken,
                                      ResultCallable<InnerToken> callable) {
    AccountLogger::Info("解除绑定账号: " + bindId);
    if (!_Network) {
        MainThreadContext::Post([callable] { callable.InvokeFailure(kNoNetwork); });
        return;
    }
    _Network->Send(
        std::make_shared<PostUnBindAccountRequest>(bindId),
        ResultCallable<>(
            [this, bindId, innerToken, callable] {
                AccountLogger::Info("解除绑定账号成功: " + bindId + " - 开始刷新 InnerToken");
                // The refresh starts only after the unbind has succeeded, using the copy of the
                // token captured when the call was made.
                _Network->Send(
                    std::make_shared<PostRefreshInnerTokenRequest>(innerToken, *BindOption()),
                    ResultCallable<InnerToken>(
                        [callable](const InnerToken& fresh) {
                            AccountLogger::Info("解除绑定账号 - 刷新 InnerToken 成功");
                            callable.InvokeSuccess(fresh);
                        },
                        [callable](const ServiceError& error) {
                            AccountLogger::Warning(runtime::Format("解除绑定账号 - 刷新 InnerToken 失败: {0} - {1}",
                                                                   error.Code(), error.Message()));
                            callable.InvokeFailure(ToAccountSdkError(error));
                        }));
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("解除绑定账号失败: {0} - {1}", error.Code(), error.Message()));
                callable.InvokeFailure(ToAccountSdkError(error));
            }));
}

// Keeps bindCode for the time the screen is open, because ForedBind sends it along with the phone
// number and the SMS code. If the screen cannot be opened, the code is cleared again so that it
// does not linger for a later bind.
void BindService::OpenForedPhoneNumberUI(const std::string& bindCode) {
    _BindCode = bindCode;
    Call(Observer.OnStartForedBindPhoneNumber);
    if (!UIBindView.OpenForedPhoneUI()) {
        _BindCode.clear();
        Call(Observer.OnForedBindPhoneNumberFailed, AccountSdkError(-1, "登录界面加载失败"));
        Call(Observer.OnConpleted);
    }
}

// Only opens the screen that fits the target and reports if that fails; the bind request for these
// screens is sent later by ViewBind.
void BindService::ExecuteBindAccountFromUI() {
    Call(Observer.OnStartBindAccount);
    const bool opened = Overseas() ? UIBindView.OpenEmailUI() : UIBindView.OpenPhoneUI();
    if (!opened) {
        Call(Observer.OnBindAccountFailed, AccountSdkError(-1, "登录界面加载失败"));
        Call(Observer.OnConpleted);
    }
}

// Stands for leaving without a result, since it raises OnCancelled. The success paths therefore
// call UIBindView.Close directly, which keeps a finished bind from being reported as cancelled.
void BindService::CloseUI() {
    UIBindView.Close();
    Call(Observer.OnCancelled);
    Call(Observer.OnConpleted);
}

// Common path of the phone and email screens. The loader is shown first, and each way out has to
// hide it again. After a failure the screen stays open with a toast, so the user can correct the
// input and try once more.
void BindService::ViewBind(const InnerToken& token, std::shared_ptr<TolvaRequestBase> request) {
    UILoader.Show();
    if (!_Network) {
        UILoader.Hide();
        UIToast.Failure(kNoNetwork.Message());
        return;
    }
    // The name is read now, not when the answer arrives. Without an account module or a profile it
    // stays empty, and RefreshInnerToken then sends no name.
    auto account = ModuleRegister::Service().Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    auto profile = account ? account->Profile() : nullptr;
    const std::string name = profile ? profile->UserName() : std::string();
    // The request comes in as its base type, so the sink states that no result value is expected.
    _Network->SendRequest(request, ResponseSink::For<void>(ResultCallable<>(
                                       [this, token, name] {
                                           UIBindView.Close();
                                           UILoader.Hide();
                                           // The bind changed the ways in: the token is reissued before the bind counts as done.
                                           RefreshInnerToken(name, token, BindOption());
                                       },
                                       [this](const ServiceError& error) {
                                           UIToast.Failure(error.Message());
                                           Call(Observer.OnBindAccountFailed, ToAccountSdkError(error));
                                           UILoader.Hide();
                                       })));
}

void BindService::BindAccountWithPhone(const InnerToken& token, const std::string& phoneNumber,
                                       const std::string& code) {
    ViewBind(token, std::make_shared<PostBindAccountRequest>(phoneNumber, code));
}

void BindService::BindAccountWithEmail(const InnerToken& token, const std::string& email, const std::string& password,
                                       const std::string& code) {
    ViewBind(token, std::make_shared<PostBindAccountRequest>(email, password, code));
}

// Sends the number and SMS code together with the bind code saved by OpenForedPhoneNumberUI. The
// answer is a complete LoginResult, so no token refresh follows. _BindCode is cleared only on
// success; after a failure both it and the screen remain, so another attempt can use the same bind
// code.
void BindService::ForedBind(const std::string& phoneNumber, const std::string& code,
                            std::function<void(const ServiceError&)> onFailure) {
    UILoader.Show();
    if (!_Network) {
        UILoader.Hide();
        UIToast.Failure(kNoNetwork.Message());
        return;
    }
    _Network->Send(std::make_shared<PostForedBindAccountRequest>(phoneNumber, code, _BindCode),
                   ResultCallable<LoginResult>(
                       [this](const LoginResult& result) {
                           UIBindView.Close();
                           _BindCode.clear();
                           Call(Observer.OnForedBindPhoneNumberSuccess, result);
                           Call(Observer.OnConpleted);
                           UILoader.Hide();
                       },
                       [this, onFailure](const ServiceError& error) {
                           UIToast.Failure(error.Message());
                           // The caller's own handler runs after the toast but before the observer
                           // learns of the failure.
                           if (onFailure) onFailure(error);
                           Call(Observer.OnForedBindPhoneNumberFailed, ToAccountSdkError(error));
                           UILoader.Hide();
                       }));
}

// Passes no handler, so a failed request shows only in the toast and at the observer.
void BindService::ForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code) {
    ForedBind(phoneNumber, code, {});
}

void BindService::NewForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code,
                                               std::function<void(const ServiceError&)> onFailureAction) {
    ForedBind(phoneNumber, code, std::move(onFailureAction));
}

// Reports the progress through smsAction: Sending at once, then either Finished or Failure.
// Without a network module both Sending and Failure arrive before the method returns, and no toast
// is shown. An empty smsAction is allowed; a failed request still shows its message to the user.
void BindService::SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                                       std::function<void(SendCodeStatus)> smsAction) {
    if (smsAction) smsAction(SendCodeStatus::Sending);
    if (!_Network) {
        if (smsAction) smsAction(SendCodeStatus::Failure);
        return;
    }
    _Network->Send(
        std::make_shared<PostSendSmsCodeRequest>(account, codeAction, codeCategory),
        ResultCallable<>(
            [smsAction] {
                AccountLogger::Info("发送验证码成功");
                if (smsAction) smsAction(SendCodeStatus::Finished);
            },
            [this, smsAction](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("发送验证码失败: {0} - {1}", error.Code(), error.Message()));
                UIToast.Failure(error.Message());
                if (smsAction) smsAction(SendCodeStatus::Failure);
            }));
}

}  // namespace zantrel
