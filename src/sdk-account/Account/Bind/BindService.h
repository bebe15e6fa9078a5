/*
 * Declares the service that binds and unbinds e-mail addresses, phone numbers and provider
 * accounts, and the observer through which it reports. The service is itself the handler of the
 * bind screens, so actions from a screen and calls from code meet in one object, which also owns
 * the screens, the toast and the loader. A stored bind code puts it in the forced phone bind mode,
 * and the screens ask for that mode through the handler interface.
 */
#pragma once

#include "Account/Models/AccountErrors.h"
#include "Account/Models/AccountModels.h"
#include "Account/UI/LoginUI.h"
#include "Network/ResultCallable.h"
#include "Network/TolvaRequestBase.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

// Only shared pointers to these two types appear below, so forward declarations are enough and
// includers of this header do not pull in the module headers.
class IRegisterConfiguration;
class IRegisterNetwork;

// Three start, success and failure groups, for an account bind, a provider bind and a forced phone
// bind, plus cancel and completion. A slot that was not set is an empty std::function, and calling
// an empty one throws std::bad_function_call, so test a slot before the call.
struct BindAccountObserver {
    std::function<void()> OnStartBindAccount;
    std::function<void(const std::shared_ptr<InnerToken>&)> OnBindAccountSuccess;
    std::function<void(const AccountSdkError&)> OnBindAccountFailed;
    std::function<void(AccountProviders)> OnStartBindProvider;
    std::function<void(AccountProviders, const std::shared_ptr<InnerToken>&)> OnBindProviderSuccess;
    std::function<void(const AccountSdkError&)> OnBindProviderFailed;
    std::function<void()> OnStartForedBindPhoneNumber;
    // Carries a LoginResult, while the other two success slots carry an InnerToken.
    std::function<void(const LoginResult&)> OnForedBindPhoneNumberSuccess;
    std::function<void(const AccountSdkError&)> OnForedBindPhoneNumberFailed;
    std::function<void()> OnCancelled;
    std::function<void()> OnConpleted;
};

// E-mail, phone and provider binds, unbinds and bind info; every bind or unbind ends with a
// token refresh for the new way in. Main thread.
class BindService final : public IBindViewUIHandler {
public:
    BindService();
    ~BindService() override;

    void Initialize();
    void FetchBindInfo(ResultCallable<BindInfo> callable);
    void ExecuteBindEmailOrPhone(const UserProfile& profile, const InnerToken& innerToken, const std::string& number,
                                 const std::string& password, const std::string& code);
    void ExecuteBindProvider(AccountProviders provider, const InnerToken& innerToken);
    void ExecuteUnBindFromId(const std::string& bindId, const InnerToken& innerToken,
                             ResultCallable<InnerToken> callable);
    void OpenForedPhoneNumberUI(const std::string& bindCode);
    void ExecuteBindAccountFromUI();

    // IBindViewUIHandler
    bool IsForedBindPhone() const override { return !_BindCode.empty(); }
    void CloseUI() override;
    void ForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code) override;
    // Differs from ForedBindAccountWithPhone in that the caller gets the failure through its own
    // action.
    void NewForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code,
                                      std::function<void(const ServiceError&)> onFailureAction) override;
    void BindAccountWithPhone(const InnerToken& token, const std::string& phoneNumber,
                              const std::string& code) override;
    void BindAccountWithEmail(const InnerToken& token, const std::string& email, const std::string& password,
                              const std::string& code) override;
    void SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                              std::function<void(SendCodeStatus)> smsAction) override;

    BindViewUI UIBindView;
    ToastUI UIToast;
    Loader UILoader;
    BindAccountObserver Observer;

private:
    bool Overseas() const;
    std::shared_ptr<ILoginOptions> BindOption() const;
    void RefreshInnerToken(const std::string& displayName, const InnerToken& token,
                           const std::shared_ptr<ILoginOptions>& option);
    void ViewBind(const InnerToken& token, std::shared_ptr<TolvaRequestBase> request);
    void ForedBind(const std::string& phoneNumber, const std::string& code,
                   std::function<void(const ServiceError&)> onFailure);

    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<IRegisterConfiguration> _Configuration;
    std::string _BindCode;
};

}  // namespace zantrel
