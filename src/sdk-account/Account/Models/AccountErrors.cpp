/*
 * Holds the shared error objects, the comparison by code and the conversions between error
 * classes. The shared objects are function-local statics, built once on first use, with
 * initialization that is thread-safe, and handed out by const reference.
 */
#include "Account/Models/AccountErrors.h"

namespace zantrel {

const LoginApiError& LoginApiError::AuthCancelled() {
    static const LoginApiError error(-1001, "第三方授权被取消");
    return error;
}
const LoginApiError& LoginApiError::AccessTokenExpired() {
    static const LoginApiError error(401, "登录令牌已过期，请重新登录");
    return error;
}
const LoginApiError& LoginApiError::LimitOrBlocked() {
    static const LoginApiError error(-3101, "登录失败，账号被限制或封禁");
    return error;
}
const RevokeDeleteAccountError& RevokeDeleteAccountError::RevokeCancelled() {
    static const RevokeDeleteAccountError error(-1001, "用户取消了撤销账号删除操作");
    return error;
}

// The class plays no part: AuthCancelled and RevokeCancelled both carry -1001 and compare equal
// here, whereas their Equals methods tell them apart.
bool ErrorsEqual(const ServiceError* a, const ServiceError* b) {
    if (a == nullptr && b == nullptr) return true;
    if (a == nullptr || b == nullptr) return false;
    return a->Code() == b->Code();
}

AccountSdkError ToAccountSdkError(const ServiceError& error) {
    // The pointer form of dynamic_cast yields null for another class instead of throwing, and such
    // an error is then rebuilt from its code, message and trace id.
    if (auto account = dynamic_cast<const AccountSdkError*>(&error)) return *account;
    return AccountSdkError(error);
}
SendCodeSdkError ToSendCodeSdkError(const ServiceError& error) { return SendCodeSdkError(error); }
BindAccountSdkError ToBindAccountSdkError(const ServiceError& error) { return BindAccountSdkError(error); }
LoginApiError ToLoginApiError(const ServiceError& error) { return LoginApiError(error); }
DeleteAccountError ToDeleteAccountError(const ServiceError& error) { return DeleteAccountError(error); }
RegisterAccountError ToRegisterAccountError(const ServiceError& error) { return RegisterAccountError(error); }
RetrieveAccountError ToRetrieveAccountError(const ServiceError& error) { return RetrieveAccountError(error); }
RevokeDeleteAccountError ToRevokeDeleteAccountError(const ServiceError& error) {
    return RevokeDeleteAccountError(error);
}

}  // namespace zantrel
