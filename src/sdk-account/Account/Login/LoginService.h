#pragma once

#include "Account/Api/ApiFlows.h"
#include "Account/History/LoginHistoryRecord.h"
#include "Account/Models/AccountCallables.h"
#include "Account/Models/AccountModels.h"
#include "Account/Native/NativeBridge.h"
#include "Account/UI/LoginUI.h"
#include "Network/TolvaRequestAbstract.h"
#include "NotificationCenter/NotificationKey.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

class IRegisterAccountService;
class IRegisterAgreementService;
class IRegisterConfiguration;
class IRegisterLocalization;
class IRegisterNetwork;

enum class LoginFlowType : std::int32_t {
    UIFlow = 0,
    AutoTokenFlow = 1,
    AutoGuestFlow = 2,
    SwitchFromInnerTokenFlow = 3,
    ApiPasswordFlow = 4,
    ApiCodeFlow = 5,
    ApiProviderFlow = 6,
    ApiInnerTokenFlow = 7,
};
std::string to_string(LoginFlowType flow);

// The login service's report of each step; unset actions are skipped.
struct LoginObserver {
    std::function<void(LoginFlowType)> OnLoginStart;
    std::function<void(const std::string& account)> OnLoginAccountFinishFromUI;
    std::function<void()> OnLoginInnerBeginAction;
    std::function<void(const std::shared_ptr<InnerToken>&)> OnLoginInnerSuccess;
    std::function<void(const ServiceError&)> OnLoginInnerFailure;
    std::function<void()> OnIntoVerifyInnerTokenFlow;
    std::function<void(const AccessToken&, const std::shared_ptr<UserProfile>&)> OnLoginUserSuccess;
    std::function<void(bool isAPI, const ServiceError&)> OnLoginUserFailure;
    std::function<void(const std::string& bindCode, std::function<void(const LoginResult&)> continuation)>
        OnForedBindPhoneHandler;
    std::function<void()> OnCancelledFromUI;
    std::function<void(const std::shared_ptr<InnerToken>&, const AccessToken&, const std::shared_ptr<UserProfile>&)>
        OnSwitchAccountSuccess;
    std::function<void(const ServiceError&)> OnSwitchAccountFailure;
    std::function<void()> OnCompleted;
};

// Runs every login: the inner login (a token from the account server), then the limit check,
// whose answer decides the outcome. State, storage and the callers' callbacks are the account
// manager's (it fills the observer). Every flow that has no screen to leave open ends: a failure
// without a login screen, a missing screen, the mainland API login that wants a phone bound.
// Main thread.
class LoginService final : public ILoginUIHandler, public ILoginInnerAccountHandler {
public:
    static const NotificationKey<> NotificationWillInnerLoginKey;
    static const NotificationKey<> NotificationInnerLoginSuccessKey;
    static const NotificationKey<> NotificationInnerLoginFailureKey;
    static const NotificationKey<> NotificationWillVerifyLimitKey;
    static const NotificationKey<> NotificationUserLoginSuccessKey;
    static const NotificationKey<> NotificationUserLoginFailureKey;

    // Guest ids regenerated at most this often per flow when the server calls one invalid.
    static constexpr int kMaxGuestRegenerations = 2;

    explicit LoginService(LoginHistoryRecord* historyRecord);
    ~LoginService() override;

    void Initialize();

    void ExecuteFromUI(bool isRetry);
    void ExecuteAutoFromInner();
    void ExecuteAutoFromGuest();
    void ExecuteSwitchFromInnerToken(const std::shared_ptr<InnerToken>& token);
    void ExecuteApiFromPassword(const std::shared_ptr<ApiLoginWithPassword>& api);
    void ExecuteApiFromCode(const std::shared_ptr<ApiLoginWithCode>& api);
    void ExecuteApiFromProvider(const std::shared_ptr<ApiLoginWithProvider>& api);
    void ExecuteApiFromGuest();
    void ExecuteApiFromInnerToken(const std::shared_ptr<ApiLoginWithToken>& api,
                                  const std::shared_ptr<InnerToken>& token);
    void ExecuteApiFromInnerAccount(const std::string& account, LoginApiCallable callable);
    void ExecuteFromInnerAccountUI(LoginCallable callable);
    void ForedBindPhone(const std::string& bindCode);

    // ILoginUIHandler
    void PageChanged(const LoginUIPage& oldPage, const LoginUIPage& newPage) override;
    void LoginWithPassword(const std::string& account, const std::string& password) override;
    void LoginWithCode(const std::string& account, const std::string& code) override;
    void LoginWithProviderOptions(const std::shared_ptr<ILoginOptions>& options, bool isUIClick) override;
    void RegisterAndLogin(const std::string& account, const std::string& password, const std::string& code) override;
    void RetrievePassword(const std::string& account, const std::string& newPassword, const std::string& code,
                          CodeCategory codeCategory) override;
    void SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                              std::function<void(SendCodeStatus)> smsAction) override;
    void RevokeDeleteAccount() override;
    void CloseUI() override;
    void SwitchOther() override;
    void OpenTermsOfUse() override;
    void OpenPrivacyPolicy() override;
    void OpenContactUs() override;
    std::vector<std::string> GetAccounts() override;
    void DeleteSelectedAccount(const std::string& account) override;
    void TryOpenMiniGame(const IMiniGameConfig& config) override;

    // ILoginInnerAccountHandler
    void CommitInnerAccount(const std::string& account) override;
    void CloseInnerAccountUI() override;
    std::string LastInnerAccount() override;

    LoginObserver Observer;
    LoginUI UIView;
    LoginUIInnerAccount UIInnerAccountView;
    ToastUI UIToast;
    Loader UILoader;
    LoginHistoryRecord* HistoryRecord;

    bool IsInRevokeProgress() const { return _IsInRevokeProgress; }
    LoginFlowType CurrentFlow() const { return flow_; }

private:
    void Start(LoginFlowType flow);
    void VerifyServiceTarget(const LoginResult& loginResult);
    void Authorize(const std::shared_ptr<ILoginOptions>& options);
    void RequestProviderLogin(const std::shared_ptr<ProviderAuthorize>& authorize,
                              const std::shared_ptr<ILoginOptions>& options);
    void AuthorizeFromAPI(const std::shared_ptr<ILoginOptions>& options, const std::shared_ptr<ILoginApiClass>& api);
    void RequestProviderLoginAPI(const std::shared_ptr<ProviderAuthorize>& authorize,
                                 const std::shared_ptr<ILoginOptions>& options,
                                 const std::shared_ptr<ILoginApiClass>& api);
    void VerifyApiServiceTarget(const LoginResult& result, const std::shared_ptr<ILoginApiClass>& api);
    void ApiInnerLoginFailed(const ServiceError& error);
    void VerifyInnerTokenFlow(bool quick);
    void LimitOutcome(const LoginLimitStatus& answer);
    void VerifyApiInnerTokenFlow(const std::shared_ptr<ILoginApiClass>& api);
    void AccountCooldownHandler(const std::shared_ptr<ILoginApiClass>& api);
    void VerifySwitchInnerTokenFlow(const std::shared_ptr<InnerToken>& token);
    void RefreshInnerTokenFromSwitch(const std::shared_ptr<InnerToken>& token);
    void AccountLogin(const std::string& account, std::shared_ptr<TolvaRequestAbstract<LoginResult>> request,
                      bool report);
    void CarrierPreCheck(const std::shared_ptr<ILoginOptions>& options, bool isUIClick);
    // A page the flow needs: false (and the flow failed and completed) when it cannot be shown.
    bool ShowPage(const LoginUIPage& page);
    void FailMissingPage();
    // A failure that leaves the login screen open for another try; without a screen the flow
    // ends with it instead.
    void EndIfNoScreen(const ServiceError& error);
    bool ShouldRegenerateGuest(const ServiceError& error);
    std::string Localized(const std::string& key) const;
    std::shared_ptr<IRegisterNetwork> Network() const;

    std::shared_ptr<IRegisterConfiguration> _Configuration;
    std::shared_ptr<IRegisterAgreementService> _Agreement;
    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<IRegisterLocalization> _Localization;
    std::weak_ptr<IRegisterAccountService> _AccountService;  // the module owns this service
    bool _IsInRevokeProgress = false;
    bool _notFirstCarrierAuth = false;
    std::shared_ptr<LoginCallable> _innerAccountCallable;
    LoginFlowType flow_ = LoginFlowType::UIFlow;
    int guestRegenerations_ = 0;
    bool switchRefreshed_ = false;
    // Work posted to a later frame runs only while the service lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zantrel
