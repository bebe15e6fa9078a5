#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountModels.h"
#include "Account/Options/LoginOptions.h"
#include "Json.h"
#include "Network/TolvaRequestAbstract.h"

#include <cstdint>
#include <string>

namespace zantrel {

// Base of the account server's requests: method, version, path, flags and parameters fixed at
// construction. Passwords are sent only as the lower-case hex MD5 of their UTF-8 bytes.
template <class T>
class AccountRequest : public TolvaRequestAbstract<T> {
public:
    enum Flags : unsigned { kNone = 0, kAppId = 1, kDevice = 2, kToken = 4 };

    std::string Method() const override { return method_; }
    std::string Version() const override { return version_; }
    std::string Path() const override { return path_; }
    HeaderMap Headers() const override { return headers_; }
    runtime::Json Parameters() const override { return params_; }
    bool AppID() const override { return (flags_ & kAppId) != 0; }
    bool DeviceInfo() const override { return (flags_ & kDevice) != 0; }
    bool HasToken() const override { return (flags_ & kToken) != 0; }

protected:
    AccountRequest(std::string method, std::string version, std::string path, unsigned flags,
                   runtime::Json params = runtime::Json::object())
        : method_(std::move(method)),
          version_(std::move(version)),
          path_(std::move(path)),
          flags_(flags),
          params_(std::move(params)) {}

    std::string method_, version_, path_;
    unsigned flags_;
    runtime::Json params_;
    HeaderMap headers_;
};

std::string PasswordDigest(const std::string& password);

#define ZT_REQUEST(Class, Result) class Class final : public AccountRequest<Result>

ZT_REQUEST(PostLoginWithPasswordRequest, LoginResult) {
public:
    PostLoginWithPasswordRequest(const std::string& account, const std::string& password);
};
ZT_REQUEST(PostLoginWithCodeRequest, LoginResult) {
public:
    PostLoginWithCodeRequest(const std::string& account, const std::string& code);
};
ZT_REQUEST(PostRegisterAccountRequest, LoginResult) {
public:
    PostRegisterAccountRequest(const std::string& account, const std::string& password, const std::string& code);
};
ZT_REQUEST(PostLoginWithUniqueIDRequest, LoginResult) {
public:
    PostLoginWithUniqueIDRequest(const runtime::Json& guestId, const runtime::Json& channel);
};
ZT_REQUEST(PostLoginWithFacebookRequest, LoginResult) {
public:
    PostLoginWithFacebookRequest(const runtime::Json& inputToken, const runtime::Json& nickName);
};
// The nick name is not sent.
ZT_REQUEST(PostLoginWithTwitterRequest, LoginResult) {
public:
    PostLoginWithTwitterRequest(const runtime::Json& userId, const runtime::Json& nickName);
};
ZT_REQUEST(PostLoginWithGoogleRequest, LoginResult) {
public:
    PostLoginWithGoogleRequest(const runtime::Json& idToken, const runtime::Json& email, const runtime::Json& nickName);
};
ZT_REQUEST(PostLoginWithAppleRequest, LoginResult) {
public:
    PostLoginWithAppleRequest(const runtime::Json& user, const runtime::Json& authCode,
                              const runtime::Json& identityToken, const runtime::Json& nickName);
};
ZT_REQUEST(PostLoginWithWeChatRequest, LoginResult) {
public:
    explicit PostLoginWithWeChatRequest(const runtime::Json& code);
};
ZT_REQUEST(PostLoginWithQQRequest, LoginResult) {
public:
    explicit PostLoginWithQQRequest(const runtime::Json& accessToken);
};
ZT_REQUEST(PostLoginWithQuorlaRequest, LoginResult) {
public:
    PostLoginWithQuorlaRequest(const runtime::Json& kid, const runtime::Json& macKey);
};
ZT_REQUEST(PostLoginWithDouyinRequest, LoginResult) {
public:
    explicit PostLoginWithDouyinRequest(const runtime::Json& code);
};
ZT_REQUEST(PostLoginWithMoblieCarrierRequest, LoginResult) {
public:
    explicit PostLoginWithMoblieCarrierRequest(const runtime::Json& token);
};
ZT_REQUEST(PostForedBindAccountRequest, LoginResult) {
public:
    PostForedBindAccountRequest(const std::string& account, const std::string& smsCode, const std::string& bindCode);
};
ZT_REQUEST(PostLoginWithInnerAccountRequest, InviteTestToken) {
public:
    explicit PostLoginWithInnerAccountRequest(const std::string& account);
};

// Quick form: the current token as bearer. Token form (a switch target): no current token, the
// target's "Authorization" header instead, quick_login false.
ZT_REQUEST(PostVerifyLimitRequest, LoginLimitStatus) {
public:
    explicit PostVerifyLimitRequest(bool quickFlag);
    explicit PostVerifyLimitRequest(const InnerToken& token);
};

// Grant form (client_id from the configuration) or category form (login_category,
// refresh_token, then oauth_name when a name is given).
ZT_REQUEST(PostRefreshInnerTokenRequest, InnerToken) {
public:
    explicit PostRefreshInnerTokenRequest(const InnerToken& token);
    PostRefreshInnerTokenRequest(const InnerToken& token, const ILoginOptions& options);
    PostRefreshInnerTokenRequest(const InnerToken& token, const ILoginOptions& options, const std::string& name);
};

ZT_REQUEST(GetUserProfileRequest, UserProfile) {
public:
    GetUserProfileRequest();
};
// Looks up the configuration and platform-info modules at construction.
ZT_REQUEST(GetAccountBindInfoRequest, BindInfo) {
public:
    GetAccountBindInfoRequest();
};
ZT_REQUEST(PostBindAccountRequest, TolvaVoid) {
public:
    PostBindAccountRequest(const std::string& account, const std::string& password, const std::string& code);
    PostBindAccountRequest(const std::string& account, const std::string& code);
};
// Copies the provider's keys of the native answer; a provider outside the table has no path
// and no parameters (CanSend false: callers fail it instead of sending it).
ZT_REQUEST(PostBindProviderRequest, TolvaVoid) {
public:
    PostBindProviderRequest(AccountProviders provider, const runtime::Json& nativeResult);
    bool CanSend() const { return !path_.empty(); }
};
ZT_REQUEST(PostUnBindAccountRequest, TolvaVoid) {
public:
    explicit PostUnBindAccountRequest(const std::string& bindId);
};
// Carries the current token when there is one; the server asks for none for the code actions
// of a user who is not logged in (Login, Signup, ChangePassword, LoginBindAccount).
ZT_REQUEST(PostSendSmsCodeRequest, TolvaVoid) {
public:
    PostSendSmsCodeRequest(const std::string& account, CodeAction action, CodeCategory category);
};
ZT_REQUEST(PostVerifySmsCodeRequest, TolvaVoid) {
public:
    PostVerifySmsCodeRequest(const std::string& account, const std::string& code, CodeAction action,
                             CodeCategory category);
};
ZT_REQUEST(PostRetrievePasswordRequest, TolvaVoid) {
public:
    PostRetrievePasswordRequest(const std::string& account, const std::string& newPassword, const std::string& code,
                                CodeCategory category);
};
ZT_REQUEST(DeleteAccountRequest, DeleteAccountResult) {
public:
    DeleteAccountRequest(const std::string& code, CodeCategory category);
};
ZT_REQUEST(PostRevokeDeleteAccountRequest, TolvaVoid) {
public:
    PostRevokeDeleteAccountRequest();
};
ZT_REQUEST(PostHeartbeatRequest, TolvaVoid) {
public:
    PostHeartbeatRequest();
};
ZT_REQUEST(PostConsumerServiceUrlRequest, UrlModel) {
public:
    PostConsumerServiceUrlRequest(const std::string& appName, const std::string& nickname, const std::string& uid);
};

#undef ZT_REQUEST

// Phone on Mainland, Email on Overseas (from the configuration module; Phone without one).
CodeCategory CurrentCodeCategory();

}  // namespace zantrel
