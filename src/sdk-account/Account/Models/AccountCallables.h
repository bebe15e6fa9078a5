/*
 * Carries the outcome of an account operation back to its caller as a pair of std::function
 * members, one taking the results and one taking that operation's error class. A single macro
 * stamps out the holders and is undefined afterwards, so their shape is changed in one place.
 * LoginApiCallable is written by hand because it also converts itself into a LoginCallable, which
 * lets code that reports AccountSdkError serve a caller expecting LoginApiError. The Invoke
 * methods run the action directly on the calling thread, and whatever it throws passes through to
 * the invoker.
 */
#pragma once

#include "Account/Models/AccountErrors.h"
#include "Account/Models/AccountModels.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zantrel {

// A forward declaration is enough here because BindStatusCallable only passes the type by const
// reference; code that reads the status inside the action needs its full definition.
class BindStatus;

// Callback holders of the account operations: one success and one failure action each; an
// unset action is skipped. No finally action, no guard against a second call.
#define ZT_CALLABLE(Class, SuccessField, SuccessSig, SuccessInvoke, SuccessParams, SuccessArgs, FailureField, \
                    ErrorType, FailureInvoke)                                                                 \
    class Class {                                                                                             \
    public:                                                                                                   \
        using SuccessAction = std::function<void SuccessSig>;                                                 \
        using FailureAction = std::function<void(const ErrorType&)>;                                          \
        Class() = default;                                                                                    \
        Class(SuccessAction onSuccess, FailureAction onFailure)                                               \
            : SuccessField(std::move(onSuccess)), FailureField(std::move(onFailure)) {}                       \
        void SuccessInvoke SuccessParams const {                                                              \
            if (SuccessField) SuccessField SuccessArgs;                                                       \
        }                                                                                                     \
        void FailureInvoke(const ErrorType& error) const {                                                    \
            if (FailureField) FailureField(error);                                                            \
        }                                                                                                     \
        SuccessAction SuccessField;                                                                           \
        FailureAction FailureField;                                                                           \
    };

// Signatures, parameters and arguments are each wrapped in parentheses so that their commas stay
// inside one macro argument. For LoginCallable, the fourth argument becomes the method name, the
// fifth its parameter list, and (token, profile) the call made on OnLoginSuccess.
ZT_CALLABLE(LoginCallable, OnLoginSuccess, (const AccessToken&, const UserProfile&), InvokeLoginSuccess,
            (const AccessToken& token, const UserProfile& profile), (token, profile), OnLoginFailure, AccountSdkError,
            InvokeLoginFailure)
ZT_CALLABLE(BindCallable, OnBindSuccess, (const UserProfile&, bool), InvokeBindSuccess,
            (const UserProfile& profile, bool isGuestToUser), (profile, isGuestToUser), OnBindFailure,
            BindAccountSdkError, InvokeBindFailure)
ZT_CALLABLE(BindStatusCallable, OnSuccess, (const BindStatus&), InvokeSuccess, (const BindStatus& status), (status),
            OnFailure, AccountSdkError, InvokeFailure)
ZT_CALLABLE(UnbindCallable, OnUnbindSuccess, (), InvokeUnbindSuccess, (), (), OnUnbindFailure, AccountSdkError,
            InvokeUnbindFailure)
ZT_CALLABLE(DeleteAccountCallable, OnDeleteSuccess, (std::int64_t), InvokeDeleteSuccess, (std::int64_t deadline),
            (deadline), OnDeleteFailure, DeleteAccountError, InvokeDeleteFailure)
ZT_CALLABLE(RevokeDeleteAccountCallable, OnRevokeSuccess, (), InvokeRevokeSuccess, (), (), OnRevokeFailure,
            RevokeDeleteAccountError, InvokeRevokeFailure)
ZT_CALLABLE(RegisterCallable, OnRegisterSuccess, (), InvokeRegisterSuccess, (), (), OnRegisterFailure,
            RegisterAccountError, InvokeRegisterFailure)
ZT_CALLABLE(RetrieveCallable, OnRetrieveSuccess, (), InvokeRetrieveSuccess, (), (), OnRetrieveFailure,
            RetrieveAccountError, InvokeRetrieveFailure)
ZT_CALLABLE(SendCodeCallable, OnSendSuccess, (), InvokeSendSuccess, (), (), OnSendFailure, SendCodeSdkError,
            InvokeSendFailure)
ZT_CALLABLE(VerifyCodeCallable, OnVerifySuccess, (), InvokeVerifySuccess, (), (), OnVerifyFailure, VerifyCodeSdkError,
            InvokeVerifyFailure)

#undef ZT_CALLABLE

class LoginApiCallable {
public:
    using SuccessAction = std::function<void(const AccessToken&, const UserProfile&)>;
    using FailureAction = std::function<void(const LoginApiError&)>;
    // Leaves both actions empty, so either Invoke method does nothing until a field is assigned.
    LoginApiCallable() = default;
    LoginApiCallable(SuccessAction onSuccess, FailureAction onFailure)
        : OnLoginSuccess(std::move(onSuccess)), OnLoginFailure(std::move(onFailure)) {}
    void InvokeLoginSuccess(const AccessToken& token, const UserProfile& profile) const {
        // Calling an empty std::function throws std::bad_function_call, hence the test before the
        // call.
        if (OnLoginSuccess) OnLoginSuccess(token, profile);
    }
    void InvokeLoginFailure(const LoginApiError& error) const {
        if (OnLoginFailure) OnLoginFailure(error);
    }
    // The LoginCallable view: same success, the failure converted with ToLoginApiError.
    LoginCallable Wappable() const {
        // Copied into a local so that the lambda owns its action instead of capturing this; the
        // returned LoginCallable can outlive this object, and later changes to OnLoginFailure do
        // not reach it.
        auto failure = OnLoginFailure;
        // The lambda makes the returned failure action non-empty even when no failure action was
        // set here, so LoginCallable's own test passes and the check has to be repeated inside.
        return LoginCallable(OnLoginSuccess, [failure](const AccountSdkError& error) {
            // Code, message and trace id survive the conversion: an AccountSdkError with code -101
            // arrives as a LoginApiError with code -101. The converted object is a temporary that
            // ends with this call, so an action that needs it later must copy it.
            if (failure) failure(ToLoginApiError(error));
        });
    }
    SuccessAction OnLoginSuccess;
    FailureAction OnLoginFailure;
};

}  // namespace zantrel
