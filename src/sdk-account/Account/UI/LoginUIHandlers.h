/*
 * Defines the callbacks through which the screens ask the services to act, so that views need no
 * knowledge of the service classes. A loader gets a handler as a raw pointer and passes it to the
 * maker of its view. Most calls return nothing and leave the outcome to the service, while a few
 * answer directly with stored data. The handler is not owned by the loaders and has to outlive
 * them.
 */
#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountModels.h"
#include "Account/Options/LoginOptions.h"
#include "Account/UI/LoginUIPage.h"
#include "Network/ServiceError.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// What the login views hand back to the login service.
class ILoginUIHandler {
public:
    // Virtual, so an implementation can be destroyed correctly through a pointer to this
    // interface.
    virtual ~ILoginUIHandler() = default;
    // Receives both pages by reference. An implementation that needs them after the call should
    // copy them.
    virtual void PageChanged(const LoginUIPage& oldPage, const LoginUIPage& newPage) = 0;
    virtual void LoginWithPassword(const std::string& account, const std::string& password) = 0;
    virtual void LoginWithCode(const std::string& account, const std::string& code) = 0;
    virtual void LoginWithProviderOptions(const std::shared_ptr<ILoginOptions>& options, bool isUIClick) = 0;
    virtual void RegisterAndLogin(const std::string& account, const std::string& password, const std::string& code) = 0;
    // Unlike the code login above, this call carries the code category, so the view has to state
    // which kind of code the user entered.
    virtual void RetrievePassword(const std::string& account, const std::string& newPassword, const std::string& code,
                                  CodeCategory codeCategory) = 0;
    // The result comes back through smsAction as a SendCodeStatus, not as a return value, so the
    // view can update itself when it is called.
    virtual void SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                                      std::function<void(SendCodeStatus)> smsAction) = 0;
    virtual void RevokeDeleteAccount() = 0;
    virtual void CloseUI() = 0;
    virtual void SwitchOther() = 0;
    virtual void OpenTermsOfUse() = 0;
    virtual void OpenPrivacyPolicy() = 0;
    virtual void OpenContactUs() = 0;
    // Returned by value, so a view can go through the list while DeleteSelectedAccount changes the
    // stored one.
    virtual std::vector<std::string> GetAccounts() = 0;
    virtual void DeleteSelectedAccount(const std::string& account) = 0;
    virtual void TryOpenMiniGame(const IMiniGameConfig& config) = 0;
};

// What the bind views hand back to the bind service.
class IBindViewUIHandler {
public:
    virtual ~IBindViewUIHandler() = default;
    virtual bool IsForedBindPhone() const = 0;
    virtual void CloseUI() = 0;
    virtual void ForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code) = 0;
    // Takes the same input as the method above, but adds a callback that gives the ServiceError
    // back to the view that made the request.
    virtual void NewForedBindAccountWithPhone(const std::string& phoneNumber, const std::string& code,
                                              std::function<void(const ServiceError&)> onFailureAction) = 0;
    // The token is passed in explicitly here and in the email variant, whereas the forced phone
    // methods take none and leave it to the implementation.
    virtual void BindAccountWithPhone(const InnerToken& token, const std::string& phoneNumber,
                                      const std::string& code) = 0;
    virtual void BindAccountWithEmail(const InnerToken& token, const std::string& email, const std::string& password,
                                      const std::string& code) = 0;
    virtual void SendVerificationCode(const std::string& account, CodeCategory codeCategory, CodeAction codeAction,
                                      std::function<void(SendCodeStatus)> smsAction) = 0;
};

// What the inner sandbox account view hands back to the login service.
class ILoginInnerAccountHandler {
public:
    virtual ~ILoginInnerAccountHandler() = default;
    virtual void CommitInnerAccount(const std::string& account) = 0;
    virtual void CloseInnerAccountUI() = 0;
    // Answers at once with a string. There is no separate signal for a missing account.
    virtual std::string LastInnerAccount() = 0;
};

}  // namespace zantrel
