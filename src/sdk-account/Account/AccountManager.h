/*
 * Declares the coordinator that AccountService forwards its calls to. Requests enter through
 * public methods, usually with a callable that carries the answer back, and login, switch and bind
 * have private slots for a callable that is still pending. The session data and the services are
 * public members, so callers read the current token and profile directly. Construction and
 * Initialize are separate steps, and AccountService::Setup runs the second one.
 */
#pragma once

#include "Account/Api/ApiFlows.h"
#include "Account/Bind/BindService.h"
#include "Account/Bind/BindStatus.h"
#include "Account/Heartbeat/HeartbeatService.h"
#include "Account/History/LoginHistoryRecord.h"
#include "Account/Login/LoginService.h"
#include "Account/Models/AccountCallables.h"
#include "Account/Services/AccountServices.h"
#include "Configuration/AppServerConfig.h"
#include "Configuration/ServiceTarget.h"
#include "Json.h"
#include "Network/ResultCallable.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// Forward declarations are enough here because these types appear only as shared_ptr members; code
// that calls into them needs the full headers.
class IRegisterConfiguration;
class IRegisterDataStorage;
class IRegisterLocalization;
class IRegisterNativePlatformInfo;
class IRegisterNetwork;

// The logged-in account's state: the current inner token and profile, the extra data, the login
// history and one instance of each account service. One login (or switch) and one bind at a time;
// a second request meanwhile is refused with a warning. Main thread.
class AccountManager {
public:
    AccountManager();
    ~AccountManager();
    // Deleting the copy operations also suppresses the implicit moves, so a manager stays at one
    // address for its whole life.
    AccountManager(const AccountManager&) = delete;
    AccountManager& operator=(const AccountManager&) = delete;

    void Initialize();

    void Login(LoginCallable callable);
    void Login(InviteTestType type, LoginCallable callable);
    // Overloads are picked by the static pointer type. A caller holding only a base pointer must
    // downcast first, as AccountService::Login does.
    void Login(const std::shared_ptr<ApiLoginWithPassword>& api, LoginApiCallable callable);
    void Login(const std::shared_ptr<ApiLoginWithCode>& api, LoginApiCallable callable);
    void Login(const std::shared_ptr<ApiLoginWithProvider>& api, LoginApiCallable callable);
    void Login(const std::shared_ptr<ApiLoginWithGuest>& api, LoginApiCallable callable);
    void Login(const std::shared_ptr<ApiLoginWithInnerAccount>& api, LoginApiCallable callable);
    void Login(const std::shared_ptr<ApiLoginWithToken>& api, LoginApiCallable callable);
    void Logout();

    void Register(const ApiRegisterWithPassword& api, RegisterCallable callable);
    void Retrieve(const ApiRetrieveWithCode& api, RetrieveCallable callable);
    void DeleteAccount(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable);
    void RevokeDeleteAccount(RevokeDeleteAccountCallable callable);

    void RefreshInnerToken(ResultCallable<> callable);
    void RefreshInnerTokenVerify(ResultCallable<> callable);
    void RefreshUserProfile(ResultCallable<> callable);

    // Returns a separate vector, so a caller can loop over it while RemoveRecord changes the
    // history.
    std::vector<LoginRecord> GetLocalRecords() const { return loginRecord.GetLoginRecords(); }
    void RemoveRecord(const std::string& uid);
    void SwitchAccount(const std::string& uid, ResultCallable<AccessToken> callable);
    void SwitchAccount(const std::shared_ptr<InnerToken>& token, ResultCallable<AccessToken> callable);

    // AccountService passes doCheck as true with an explicit number, and as false with an empty
    // number when the code goes to the account already bound.
    void SendCode(const std::string& number, SendCodeType type, SendCodeCallable callable, bool doCheck);
    void VerifyCode(const std::string& number, const std::string& code, SendCodeType type, VerifyCodeCallable callable);
    void FetchBindInfo(BindStatusCallable callable);
    void BindEmailOrPhone(const std::string& number, const std::string& password, const std::string& code,
                          BindCallable callable);
    // Unpacks the request into the four-argument overload, so both forms share one path. The
    // callable is moved and must not be used here afterwards.
    void BindEmailOrPhone(const ApiBindWithCode& api, BindCallable callable) {
        BindEmailOrPhone(api.Account, api.Password, api.Code, std::move(callable));
    }
    void BindProvider(AccountProviders provider, BindCallable callable);
    void UnBindProvider(const ApiUnbindWithProvider& api, UnbindCallable callable);
    void UnBindProvider(const std::string& bindId, ResultCallable<> callable);

    void OnServerConfigUpdated(const AppServerConfig& config);
    void UpdateLoginOptions(const std::vector<AppAuthItem>& items);

    std::string KInnerTokenKey() const;

    // Members held by value are built in declaration order and destroyed in reverse, so reordering
    // them changes which service exists first.
    LoginHistoryRecord loginRecord;
    LoginService loginService;
    LogoutService logoutService;
    RegisterService registerService;
    RetrieveService retrieveService;
    DeleteAccountService deleteAccountService;
    BindService bindService;
    // Unlike its neighbours this is a pointer and starts null, so check it before use.
    std::unique_ptr<HeartbeatService> heartbeatService;

    // Null when there is no current token; AccountService::InnerToken turns that into a null
    // result. CurrentUserProfile below follows the same convention.
    std::shared_ptr<InnerToken> CurrentInnerToken;
    std::shared_ptr<UserProfile> CurrentUserProfile;
    runtime::Json ExtraData = runtime::Json::object();
    std::vector<std::shared_ptr<ILoginOptions>> CurrentLoginOptions;

    bool IsLoginRunning() const { return _IsLoginStartFlag; }
    // There is no separate bind flag: the stored callable is the state. Whatever ends a bind must
    // reset that pointer, or the bind still counts as running.
    bool IsBindRunning() const { return _BindAccountCallable != nullptr; }

private:
    bool BusyLogin();
    void StartLogin(LoginCallable callable);
    void StoreToken();
    void SetupLoginObserver();
    void SetupLogoutObserver();
    void SetupBindObserver();
    void OnLoginUserSuccess(const AccessToken& accessToken, const std::shared_ptr<UserProfile>& profile);
    void OnLoginUserFailure(bool isAPI, const ServiceError& error);
    void OnCompleted();
    void BindCompletion(const std::shared_ptr<InnerToken>& token);
    void FailBind(const AccountSdkError& error);
    ServiceTarget Target() const;

    bool _RetryLoginFromUI = false;
    std::shared_ptr<IRegisterConfiguration> _Configuration;
    std::shared_ptr<IRegisterDataStorage> _DataStorage;
    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<IRegisterLocalization> _Localization;
    std::shared_ptr<IRegisterNativePlatformInfo> _PlatformInfo;
    // Empty until assigned, and calling an empty std::function throws std::bad_function_call, so
    // test it first.
    std::function<void(const LoginResult&)> _ForedBindLoginResultAction;
    // Read by IsLoginRunning. It is independent of _UserLoginCallable, so setting or clearing one
    // does not change the other.
    bool _IsLoginStartFlag = false;
    std::shared_ptr<LoginCallable> _UserLoginCallable;
    std::shared_ptr<ResultCallable<AccessToken>> _SwitchAccountCallable;
    std::shared_ptr<ResultCallable<BindResult>> _BindAccountCallable;
};

}  // namespace zantrel
