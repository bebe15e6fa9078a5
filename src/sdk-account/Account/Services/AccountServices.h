#pragma once

#include "Account/Api/ApiFlows.h"
#include "Account/Models/AccountCallables.h"
#include "NotificationCenter/NotificationKey.h"

#include <functional>
#include <memory>

namespace zantrel {

class IRegisterConfiguration;
class IRegisterNetwork;

// Deletion request (a cooldown starts on the server, then the logout).
class DeleteAccountService {
public:
    void Initialize();
    void DeleteAccountAPI(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable);
    // Run after a successful deletion request (the public logout).
    std::function<void()> LogoutAction;

private:
    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<IRegisterConfiguration> _Configuration;
};

// Registration through the API: nobody is logged in by it.
class RegisterService {
public:
    void Initialize();
    void RegisterAccountAPI(const ApiRegisterWithPassword& api, RegisterCallable callable);

private:
    std::shared_ptr<IRegisterNetwork> _Network;
};

class RetrieveService {
public:
    void Initialize();
    void RetrieveAccountAPI(const ApiRetrieveWithCode& api, RetrieveCallable callable);

private:
    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<IRegisterConfiguration> _Configuration;
};

struct LogoutObserver {
    std::function<void()> OnLogoutCompleted;
};

// The logout: the manager forgets the account, then "zantrel.sdk.account.logout.message".
class LogoutService {
public:
    static const NotificationKey<> NotificationLogoutKey;
    void Initialize() {}
    void Execute();
    LogoutObserver Observer;
};

}  // namespace zantrel
