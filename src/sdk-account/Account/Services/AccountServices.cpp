/*
 * Sends the account deletion, registration and password reset requests, and carries out the
 * logout. Initialize caches the module pointers of the three network services and has to run
 * before their API calls, because an unset network pointer is treated as a missing module. An API
 * call builds a request, sends it and turns the reply into a success or failure callback. A
 * successful deletion also runs LogoutAction, which leads that flow on to the logout.
 */
#include "Account/Services/AccountServices.h"

#include "Account/AccountLogger.h"
#include "Account/Network/AccountRequests.h"
#include "Format.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"

namespace zantrel {

namespace {
std::shared_ptr<IRegisterNetwork> NetworkModule() {
    // Looked up by interface type and identifier. Initialize stores the result unchecked, and the
    // API methods test it for null before they send.
    return ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
}
std::shared_ptr<IRegisterConfiguration> ConfigurationModule() {
    return ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
}
// Local error with code -1 for calls that could not send a request. Each flow converts it to its
// own error type before reporting it.
const ServiceError kNoNetwork(-1, "网络模块不可用");
}  // namespace

const NotificationKey<> LogoutService::NotificationLogoutKey("zantrel.sdk.account.logout.message");

void DeleteAccountService::Initialize() {
    _Network = NetworkModule();
    _Configuration = ConfigurationModule();
}

void DeleteAccountService::DeleteAccountAPI(const ApiDeleteAccountWithCode& api, DeleteAccountCallable callable) {
    if (!_Network) {
        // The failure goes through MainThreadContext instead of a direct call. The callable is
        // captured by value, so it stays valid after this method has returned.
        MainThreadContext::Post([callable] { callable.InvokeDeleteFailure(ToDeleteAccountError(kNoNetwork)); });
        return;
    }
    // The success handler captures this to read LogoutAction when the reply arrives, so the
    // service must outlive the request.
    _Network->Send(std::make_shared<DeleteAccountRequest>(api.Code, CurrentCodeCategory()),
                   ResultCallable<DeleteAccountResult>(
                       [this, callable](const DeleteAccountResult& result) {
                           AccountLogger::Info("注销申请发起成功");
                           // The deadline is reported first, so the success callback runs ahead of
                           // the logout. LogoutAction is optional, and it is tested because
                           // calling an empty std::function throws.
                           callable.InvokeDeleteSuccess(result.Deadline);
                           if (LogoutAction) LogoutAction();
                       },
                       [callable](const ServiceError& error) {
                           AccountLogger::Warning(runtime::Format("注销申请发起失败 - {0}, {1}, {2}", error.Code(),
                                                                  error.Message(), error.TraceID().value_or("")));
                           callable.InvokeDeleteFailure(ToDeleteAccountError(error));
                       }));
}

void RegisterService::Initialize() { _Network = NetworkModule(); }

void RegisterService::RegisterAccountAPI(const ApiRegisterWithPassword& api, RegisterCallable callable) {
    if (!_Network) {
        MainThreadContext::Post([callable] { callable.InvokeRegisterFailure(ToRegisterAccountError(kNoNetwork)); });
        return;
    }
    // The reply is received as a LoginResult, but the success handler ignores it and hands no
    // account data on.
    _Network->Send(std::make_shared<PostRegisterAccountRequest>(api.Account, api.Password, api.Code),
                   ResultCallable<LoginResult>([callable](const LoginResult&) { callable.InvokeRegisterSuccess(); },
                                               [callable](const ServiceError& error) {
                                                   AccountLogger::Warning(runtime::Format(
                                                       "注册失败 - {0}, {1}", error.Code(), error.Message()));
                                                   callable.InvokeRegisterFailure(ToRegisterAccountError(error));
                                               }));
}

void RetrieveService::Initialize() {
    _Network = NetworkModule();
    _Configuration = ConfigurationModule();
}

void RetrieveService::RetrieveAccountAPI(const ApiRetrieveWithCode& api, RetrieveCallable callable) {
    if (!_Network) {
        MainThreadContext::Post([callable] { callable.InvokeRetrieveFailure(ToRetrieveAccountError(kNoNetwork)); });
        return;
    }
    _Network->Send(
        std::make_shared<PostRetrievePasswordRequest>(api.Account, api.NewPassword, api.Code, CurrentCodeCategory()),
        ResultCallable<>(
            [callable] {
                AccountLogger::Info("密码重置成功");
                callable.InvokeRetrieveSuccess();
            },
            [callable](const ServiceError& error) {
                AccountLogger::Warning(runtime::Format("密码重置失败 - {0}, {1}", error.Code(), error.Message()));
                callable.InvokeRetrieveFailure(ToRetrieveAccountError(error));
            }));
}

void LogoutService::Execute() {
    // The observer finishes before the notification is posted, so listeners see the state it
    // leaves behind. Without an observer the notification is still posted.
    if (Observer.OnLogoutCompleted) Observer.OnLogoutCompleted();
    NotificationCenter::Default().Post(NotificationLogoutKey);
}

}  // namespace zantrel
