/*
 * Implements code sending and checking for the flow objects along two paths. The login, register
 * and retrieve objects go straight to the network module through SendOwnCode, while the bind,
 * change, unbind and delete objects go through GuardedAccountService and so need the SDK core to
 * be set up. The send methods on both paths answer in the same form: "success" with a null error,
 * or an empty status with a pointer to the error.
 */
#include "Account/Api/ApiFlows.h"

#include "Account/AccountService.h"
#include "Account/Network/AccountRequests.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePlatformKit/MainThreadContext.h"

namespace zantrel {

namespace {

// Splits the single completed function into the success and failure pair that the account module
// expects; an empty function is accepted and ignored. The error pointer should be used only during
// the call, so a receiver that needs the error later has to copy it.
SendCodeCallable Completion(SmsCodeCompleted completed) {
    return SendCodeCallable(
        [completed] {
            if (completed) completed("success", nullptr);
        },
        [completed](const SendCodeSdkError& error) {
            if (completed) completed("", &error);
        });
}

// The codes of a user who is not logged in: sent without the account module.
void SendOwnCode(const std::string& account, CodeAction action, SmsCodeCompleted completed) {
    // This answer comes before the function returns, unlike that for a missing network module,
    // which is posted.
    if (account.empty()) {
        const SendCodeSdkError error(-1, "账号不能为空");
        if (completed) completed("", &error);
        return;
    }
    auto network = ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
    if (!network) {
        MainThreadContext::Post([completed] {
            // Built inside the posted task, so the error is still alive while completed reads it
            // through the pointer.
            const SendCodeSdkError error(-1, "网络模块不可用");
            if (completed) completed("", &error);
        });
        return;
    }
    network->Send(std::make_shared<PostSendSmsCodeRequest>(account, action, CurrentCodeCategory()),
                  ResultCallable<>(
                      [completed] {
                          if (completed) completed("success", nullptr);
                      },
                      [completed](const ServiceError& error) {
                          const SendCodeSdkError converted = ToSendCodeSdkError(error);
                          if (completed) completed("", &converted);
                      }));
}

}  // namespace

void ApiLoginWithCode::SendSmsCode(SmsCodeCompleted completed) {
    SendOwnCode(Account, CodeAction::Login, std::move(completed));
}
void ApiRegisterWithPassword::SendSmsCode(SmsCodeCompleted completed) {
    SendOwnCode(Account, CodeAction::Signup, std::move(completed));
}
void ApiRetrieveWithCode::SendSmsCode(SmsCodeCompleted completed) {
    SendOwnCode(Account, CodeAction::ChangePassword, std::move(completed));
}

void ApiBindWithCode::SendSmsCode(SmsCodeCompleted completed) {
    GuardedAccountService()->SendCode(Account, SendCodeType::BindAccount, Completion(std::move(completed)));
}
void ApiChangeBindWithCode::SendSmsCode(SmsCodeCompleted completed) {
    GuardedAccountService()->SendCode(Account, SendCodeType::VerifyAccount, Completion(std::move(completed)));
}
void ApiUnbindWithProvider::SendSmsCode(SmsCodeCompleted completed) {
    GuardedAccountService()->SendCode(Account, SendCodeType::VerifyCurrentAccount, Completion(std::move(completed)));
}
void ApiUnbindWithProvider::VerifyCode(VerifyCodeCallable callable) {
    GuardedAccountService()->VerifyCode(Account, Code, SendCodeType::VerifyCurrentAccount, std::move(callable));
}
void ApiDeleteAccountWithCode::SendSmsCode(SmsCodeCompleted completed) {
    // No number is passed, as this flow object has no account field.
    GuardedAccountService()->SendCode(SendCodeType::DeleteAccount, Completion(std::move(completed)));
}

}  // namespace zantrel
