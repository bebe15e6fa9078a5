#pragma once

#include "Network/ServiceError.h"

#include <cstdint>
#include <string>

namespace zantrel {

// The account module's error classes. Each compares by code with errors of its own class or a
// subclass (Equals), and by exact class and code with ==, as ServiceError does. Static getters of AccountSdkError
// and BindAccountSdkError make a new object per read; the others are shared objects.
#define ZT_ACCOUNT_ERROR_CLASS(Class, Base)                                                                     \
    class Class : public Base {                                                                                 \
    public:                                                                                                     \
        Class(std::int32_t code, std::string message) : Base(code, std::move(message)) {}                       \
        explicit Class(const ServiceError& error) : Base(error.Code(), error.Message()) {                       \
            SetTraceID(error.TraceID());                                                                        \
        }                                                                                                       \
        /* Same class (or a subclass) and same code. */                                                         \
        bool Equals(const ServiceError* other) const {                                                          \
            return other != nullptr && dynamic_cast<const Class*>(other) != nullptr && other->Code() == Code(); \
        }

class AccountSdkError : public ServiceError {
public:
    AccountSdkError(std::int32_t code, std::string message) : ServiceError(code, std::move(message)) {}
    explicit AccountSdkError(const ServiceError& error) : ServiceError(error.Code(), error.Message()) {
        SetTraceID(error.TraceID());
    }
    bool Equals(const ServiceError* other) const {
        return other != nullptr && dynamic_cast<const AccountSdkError*>(other) != nullptr && other->Code() == Code();
    }

    static AccountSdkError LoginCancelled() { return {-101, "取消登录"}; }
    static AccountSdkError ProviderAuthCancelled() { return {-1001, "取消登录"}; }
    static AccountSdkError SwitchAccountFailed() { return {-1200, "切换账号失败，请重新登录目标用户"}; }
    static AccountSdkError BindCancelled() { return {-3001, "取消绑定"}; }
    static AccountSdkError LoginApiFailed() { return {-3100, "API 登录失败，未知处理结果"}; }
    static AccountSdkError EnvironmentNotSupport() { return {-3200, "当前环境不支持此登录，请检查配置的环境是否正确"}; }
    static AccountSdkError InnerTokenExpired() { return {401, "登录令牌已过期"}; }
    static AccountSdkError PackageNameInvalid() {
        return {31000, "当前应用包名配置不正确，请检查后台与本地配置是否一致"};
    }
    static AccountSdkError GuestInvalid() { return {32005, "游客账号无效"}; }
};

ZT_ACCOUNT_ERROR_CLASS(LoginApiError, ServiceError)
static const LoginApiError& AuthCancelled();
static const LoginApiError& AccessTokenExpired();
static const LoginApiError& LimitOrBlocked();
};

ZT_ACCOUNT_ERROR_CLASS(CommonSdkError, ServiceError)
}
;

class BindAccountSdkError : public CommonSdkError {
public:
    BindAccountSdkError(std::int32_t code, std::string message) : CommonSdkError(code, std::move(message)) {}
    // Only code and message: the trace id is not carried.
    explicit BindAccountSdkError(const ServiceError& error) : CommonSdkError(error.Code(), error.Message()) {}
    bool Equals(const ServiceError* other) const {
        return other != nullptr && dynamic_cast<const BindAccountSdkError*>(other) != nullptr &&
               other->Code() == Code();
    }

    static BindAccountSdkError NoContent() { return {9000, "输入内容不能为空"}; }
    static BindAccountSdkError EmailInvalid() { return {9001, "邮箱格式不正确"}; }
    static BindAccountSdkError PhoneNumInvalid() { return {9002, "手机号格式不正确"}; }
    static BindAccountSdkError ActionCodeInvalid() { return {9003, "验证码行为不正确"}; }
    static BindAccountSdkError NoSuchBindInfo() { return {9004, "未能找到绑定信息"}; }
    static BindAccountSdkError NoPassword() { return {9005, "密码不能为空"}; }
};

ZT_ACCOUNT_ERROR_CLASS(SendCodeSdkError, CommonSdkError)
static SendCodeSdkError FromBindAccountSdkError(const BindAccountSdkError& error) { return SendCodeSdkError(error); }
}
;

ZT_ACCOUNT_ERROR_CLASS(VerifyCodeSdkError, CommonSdkError)
static VerifyCodeSdkError FromBindAccountSdkError(const BindAccountSdkError& error) {
    return VerifyCodeSdkError(error);
}
}
;

ZT_ACCOUNT_ERROR_CLASS(DeleteAccountError, ServiceError)
}
;
ZT_ACCOUNT_ERROR_CLASS(RegisterAccountError, ServiceError)
}
;
ZT_ACCOUNT_ERROR_CLASS(RetrieveAccountError, ServiceError)
}
;
ZT_ACCOUNT_ERROR_CLASS(RevokeDeleteAccountError, ServiceError)
static const RevokeDeleteAccountError& RevokeCancelled();
}
;

#undef ZT_ACCOUNT_ERROR_CLASS

// Both absent: equal; one absent: unequal; else by code.
bool ErrorsEqual(const ServiceError* a, const ServiceError* b);

// Converters. ToAccountSdkError keeps an AccountSdkError as it is (its dynamic type, code,
// message and trace id); the others always make a new object of their class.
AccountSdkError ToAccountSdkError(const ServiceError& error);
SendCodeSdkError ToSendCodeSdkError(const ServiceError& error);
BindAccountSdkError ToBindAccountSdkError(const ServiceError& error);
LoginApiError ToLoginApiError(const ServiceError& error);
DeleteAccountError ToDeleteAccountError(const ServiceError& error);
RegisterAccountError ToRegisterAccountError(const ServiceError& error);
RetrieveAccountError ToRetrieveAccountError(const ServiceError& error);
RevokeDeleteAccountError ToRevokeDeleteAccountError(const ServiceError& error);

}  // namespace zantrel
