/*
 * Forwards the public account calls to the account service and holds no account state itself. The
 * service is fetched through GuardedAccountService on each forwarded call instead of being cached,
 * so the guard applies every time. Results come back through the callable, which is moved into the
 * service. The debug log switch goes straight to AccountLogger.
 */
#include "Account/TolvaAccount.h"

#include "Account/AccountLogger.h"
#include "Account/AccountService.h"

namespace zantrel {

void TolvaAccountAPI::Login(const std::shared_ptr<ILoginApiClass>& api, LoginApiCallable callable) const {
    GuardedAccountService()->Login(api, std::move(callable));
}
void TolvaAccountAPI::Bind(const ApiBindWithCode& api, BindCallable callable) const {
    GuardedAccountService()->BindEmailOrPhone(api, std::move(callable));
}
void TolvaAccountAPI::Bind(const ApiBindWithProvider& api, BindCallable callable) const {
    GuardedAccountService()->BindProvider(api, std::move(callable));
}
void TolvaAccountAPI::ChangeBindVerify(const ApiChangeBindWithCode& api, VerifyCodeCallable callable) const {
    // Checks the code sent to the given account, under the VerifyAccount type. This call binds
    // nothing new, it only reports the outcome of the check to the callable.
    GuardedAccountService()->VerifyCode(api.Account, api.Code, SendCodeType::VerifyAccount, std::move(callable));
}
void TolvaAccountAPI::Unbind(const ApiUnbindWithProvider& api, UnbindCallable callable) const {
    GuardedAccountService()->UnBindProvider(api, std::move(callable));
}
void TolvaAccountAPI::RegisterAccount(const std::shared_ptr<IRegisterApiClass>& api, RegisterCallable callable) const {
    GuardedAccountService()->RegisterAccountAPI(api, std::move(callable));
}
void TolvaAccountAPI::RetrieveAccount(const std::shared_ptr<IRetrieveApiClass>& api, RetrieveCallable callable) const {
    GuardedAccountService()->RetrieveAccountAPI(api, std::move(callable));
}
void TolvaAccountAPI::DeleteAccount(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable) const {
    GuardedAccountService()->DeleteAccountAPI(api, std::move(callable));
}
void TolvaAccountAPI::RevokeDeleteAccount(RevokeDeleteAccountCallable callable) const {
    GuardedAccountService()->RevokeDeleteAccount(std::move(callable));
}

AccountBind& AccountBind::Instance() {
    // Built on the first call and shared from then on. C++ makes the initialization of a local
    // static thread-safe, which says nothing about later calls on the object.
    static AccountBind instance;
    return instance;
}
void AccountBind::FetchBindInfo(BindStatusCallable callable) const {
    GuardedAccountService()->FetchBindInfo(std::move(callable));
}

TolvaAccountAPI& TolvaAccount::API() {
    // One stateless object serves all callers, so the returned reference may be kept.
    static TolvaAccountAPI api;
    return api;
}
// The log switch does not pass the guard, so it can be read and set before the SDK core is set up.
bool TolvaAccount::DebugLog() { return AccountLogger::Enable(); }
void TolvaAccount::SetDebugLog(bool value) { AccountLogger::SetEnable(value); }
void TolvaAccount::Login(LoginCallable callable) { GuardedAccountService()->Login(std::move(callable)); }
void TolvaAccount::LoginWithInviteTest(InviteTestType type, LoginCallable callable) {
    GuardedAccountService()->LoginWithInviteTest(type, std::move(callable));
}
void TolvaAccount::Logout() { GuardedAccountService()->Logout(); }
void TolvaAccount::OpenWechatMiniGame(const TSDKWeChatExtraConfig& config) {
    GuardedAccountService()->OpenWechatMiniGame(config);
}

}  // namespace zantrel
