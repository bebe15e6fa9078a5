/*
 * Defines the input objects for login, registration, password retrieval, binding, unbinding and
 * deletion, and the small interfaces that sort them. The empty base classes give each of the first
 * three operations one parameter type, behind which the concrete class stands for the chosen way.
 * The SMS interfaces mark the objects that can send or check a code, and the cooldown hook is
 * mixed into the logins that may be interrupted. The objects are plain fields without checks of
 * their own; sending and checking read the fields at the time of the call, so they must be filled
 * in before.
 */
#pragma once

#include "Account/Models/AccountCallables.h"
#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountErrors.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

// The flow objects a game fills with a form's input and hands to TolvaAccountAPI.
class ILoginApiClass {
public:
    // The virtual destructor makes this empty base polymorphic, which a dynamic cast to the
    // concrete flow class needs.
    virtual ~ILoginApiClass() = default;
};
class IRegisterApiClass {
public:
    virtual ~IRegisterApiClass() = default;
};
class IRetrieveApiClass {
public:
    virtual ~IRetrieveApiClass() = default;
};

using ContinueLoginDelegate = std::function<void()>;
using BreakLoginDelegate = std::function<void()>;
using RevokeDeleteAccountDelegate = std::function<void(ContinueLoginDelegate, BreakLoginDelegate)>;

// A login whose account is in its deletion cooldown asks this hook whether to go on (after the
// game revoked the deletion) or to stop.
class IRevokeDeleteAccount {
public:
    virtual ~IRevokeDeleteAccount() = default;
    // Empty unless the game sets it. The handler gets two functions: the first continues the
    // login, the second breaks it off.
    RevokeDeleteAccountDelegate OnAccountCooldownInterrupt;
};

// completed(status, error): ("success", none) or ("" / none, the error).
using SmsCodeCompleted = std::function<void(const std::string& status, const SendCodeSdkError* error)>;

class ITolvaSmsCodeSend {
public:
    virtual ~ITolvaSmsCodeSend() = default;
    virtual void SendSmsCode(SmsCodeCompleted completed) = 0;
};
class ITolvaSmsCodeVerify {
public:
    virtual ~ITolvaSmsCodeVerify() = default;
    virtual void VerifyCode(VerifyCodeCallable callable) = 0;
};

class ApiLoginWithPassword final : public ILoginApiClass, public IRevokeDeleteAccount {
public:
    std::string Account;
    std::string Password;
};
// SendSmsCode sends the login code itself (no login needed).
class ApiLoginWithCode final : public ILoginApiClass, public IRevokeDeleteAccount, public ITolvaSmsCodeSend {
public:
    std::string Account;
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};
class ApiLoginWithProvider final : public ILoginApiClass, public IRevokeDeleteAccount {
public:
    AccountProviders Provider = AccountProviders::Unknown;
};
class ApiLoginWithToken final : public ILoginApiClass, public IRevokeDeleteAccount {
public:
    std::string Token;
};
// The guest and inner account logins do not derive from IRevokeDeleteAccount, so they have no hook
// through which a cooldown could ask the game.
class ApiLoginWithGuest final : public ILoginApiClass {};
class ApiLoginWithInnerAccount final : public ILoginApiClass {
public:
    std::string Account;
};

class ApiBindWithCode final : public ITolvaSmsCodeSend {
public:
    std::string Account;
    std::string Password;
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};
class ApiBindWithProvider {
public:
    AccountProviders Provider = AccountProviders::Unknown;
};
class ApiChangeBindWithCode final : public ITolvaSmsCodeSend {
public:
    std::string Account;
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};
// Account and Code serve both steps: SendSmsCode uses only the account, and VerifyCode then needs
// the code the user received as well.
class ApiUnbindWithProvider final : public ITolvaSmsCodeSend, public ITolvaSmsCodeVerify {
public:
    std::string Account;
    std::string Code;
    AccountProviders Provider = AccountProviders::Unknown;
    void SendSmsCode(SmsCodeCompleted completed) override;
    void VerifyCode(VerifyCodeCallable callable) override;
};
class ApiDeleteAccountWithCode final : public ITolvaSmsCodeSend {
public:
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};
class ApiRegisterWithPassword final : public IRegisterApiClass, public ITolvaSmsCodeSend {
public:
    std::string Account;
    std::string Password;
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};
class ApiRetrieveWithCode final : public IRetrieveApiClass, public ITolvaSmsCodeSend {
public:
    std::string Account;
    std::string NewPassword;
    std::string Code;
    void SendSmsCode(SmsCodeCompleted completed) override;
};

}  // namespace zantrel
