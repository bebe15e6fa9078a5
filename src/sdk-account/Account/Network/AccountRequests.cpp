/*
 * Fills in the account server's requests: method, version, path, JSON parameters, and the flags
 * that say whether app id, device info and the current token go along. Many constructors only pass
 * constants and their arguments to the AccountRequest base; the others add a header, look up a
 * module or choose the path in their body. Nothing is sent here. The base's accessors return the
 * stored fields, so a request is complete once constructed, and passwords pass through
 * PasswordDigest before they enter the parameters.
 */
#include "Account/Network/AccountRequests.h"

#include "Crypto/CryptoHelper.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

namespace zantrel {

namespace {

using Json = runtime::Json;
// Short forms of AccountRequest's kAppId, kDevice and kToken. Nothing ties them to that enum, so a
// changed bit there must be changed here too. A | D is 3, which makes AppID() and DeviceInfo()
// true and HasToken() false.
constexpr unsigned A = 1, D = 2, T = 4;

// The Json value type lets strings, numbers, booleans and ready Json values stand in one list. A
// null value keeps its key in the object, and a repeated key keeps the last value.
Json Params(std::initializer_list<std::pair<const char*, Json>> items) {
    Json json = Json::object();
    for (const auto& [key, value] : items) json[key] = value;
    return json;
}

// Looked up anew on each call. The result may be null, so each caller tests it and picks its own
// default.
std::shared_ptr<IRegisterConfiguration> Configuration() {
    return ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
}

}  // namespace

// Login, signup, account bind and password change share this function, so the same password gives
// the same value in each of them.
std::string PasswordDigest(const std::string& password) { return CryptoHelper::ComputeMD5Hash(password, false); }

// The conditional operator binds last, so the null test guards the call, and a target other than
// Overseas gives Phone.
CodeCategory CurrentCodeCategory() {
    auto configuration = Configuration();
    return configuration && configuration->SdkServiceTarget() == ServiceTarget::Overseas ? CodeCategory::Email
                                                                                         : CodeCategory::Phone;
}

// The login and signup requests use A | D without T: the credentials in the parameters stand for
// the user, so no current token is attached.
PostLoginWithPasswordRequest::PostLoginWithPasswordRequest(const std::string& account, const std::string& password)
    : AccountRequest("POST", "v1", "/account/login_by_password", A | D,
                     Params({{"account", account}, {"password", PasswordDigest(password)}})) {}
PostLoginWithCodeRequest::PostLoginWithCodeRequest(const std::string& account, const std::string& code)
    : AccountRequest("POST", "v1", "/account/login_by_chk_code", A | D,
                     Params({{"account", account}, {"chk_code", code}})) {}
PostRegisterAccountRequest::PostRegisterAccountRequest(const std::string& account, const std::string& password,
                                                       const std::string& code)
    : AccountRequest("POST", "v1", "/account/signup", A | D,
                     Params({{"account", account}, {"password", PasswordDigest(password)}, {"chk_code", code}})) {}
// The provider logins take Json and not strings, so a value that the native answer lacked reaches
// the server as a null parameter under its usual key.
PostLoginWithUniqueIDRequest::PostLoginWithUniqueIDRequest(const Json& guestId, const Json& channel)
    : AccountRequest("POST", "v2", "/account/login_by_guest", A | D,
                     Params({{"guest_id", guestId}, {"channel", channel}})) {}
// The Facebook, Google and Apple logins send the nick name as correlated_name.
PostLoginWithFacebookRequest::PostLoginWithFacebookRequest(const Json& inputToken, const Json& nickName)
    : AccountRequest("POST", "v2", "/account/login_by_facebook", A | D,
                     Params({{"input_token", inputToken}, {"correlated_name", nickName}})) {}
PostLoginWithTwitterRequest::PostLoginWithTwitterRequest(const Json& userId, const Json&)
    : AccountRequest("POST", "v2", "/account/login_by_twitter", A | D, Params({{"user_id", userId}})) {}
PostLoginWithGoogleRequest::PostLoginWithGoogleRequest(const Json& idToken, const Json& email, const Json& nickName)
    : AccountRequest("POST", "v2", "/account/login_by_google_play", A | D,
                     Params({{"id_token", idToken}, {"email", email}, {"correlated_name", nickName}})) {}
// The login sends four values, while the Apple case of the bind request sends only identity_token
// and correlated_name.
PostLoginWithAppleRequest::PostLoginWithAppleRequest(const Json& user, const Json& authCode, const Json& identityToken,
                                                     const Json& nickName)
    : AccountRequest("POST", "v2", "/account/login_by_apple_id", A | D,
                     Params({{"user", user},
                             {"authorization_code", authCode},
                             {"identity_token", identityToken},
                             {"correlated_name", nickName}})) {}
PostLoginWithWeChatRequest::PostLoginWithWeChatRequest(const Json& code)
    : AccountRequest("POST", "v2", "/account/login_by_wechat", A | D, Params({{"code", code}})) {}
PostLoginWithQQRequest::PostLoginWithQQRequest(const Json& accessToken)
    : AccountRequest("POST", "v2", "/account/login_by_qq", A | D, Params({{"access_token", accessToken}})) {}
PostLoginWithQuorlaRequest::PostLoginWithQuorlaRequest(const Json& kid, const Json& macKey)
    : AccountRequest("POST", "v2", "/account/login_by_quorla", A | D, Params({{"kid", kid}, {"mac_key", macKey}})) {}
PostLoginWithDouyinRequest::PostLoginWithDouyinRequest(const Json& code)
    : AccountRequest("POST", "v2", "/account/login_by_douyin", A | D, Params({{"code", code}})) {}
// The native key "token" goes out as access_token, the parameter name that the QQ login uses too,
// and on version v3 where the other provider logins use v2.
PostLoginWithMoblieCarrierRequest::PostLoginWithMoblieCarrierRequest(const Json& token)
    : AccountRequest("POST", "v3", "/account/login_by_one_tap", A | D, Params({{"access_token", token}})) {}
// Three strings in a row, so swapped arguments still compile: smsCode becomes chk_code and
// bindCode becomes bind_account_code.
PostForedBindAccountRequest::PostForedBindAccountRequest(const std::string& account, const std::string& smsCode,
                                                         const std::string& bindCode)
    : AccountRequest("POST", "v2", "/account/third_party_bind_account", A | D,
                     Params({{"account", account}, {"bind_account_code", bindCode}, {"chk_code", smsCode}})) {}
// Answers with an InviteTestToken, so its callback differs from the LoginResult of the other
// logins.
PostLoginWithInnerAccountRequest::PostLoginWithInnerAccountRequest(const std::string& account)
    : AccountRequest("POST", "v1", "/sandbox_account/login", A | D, Params({{"sandbox_account", account}})) {}

PostVerifyLimitRequest::PostVerifyLimitRequest(bool quickFlag)
    : AccountRequest("POST", "v1", "/native/verify_limits", A | T, Params({{"quick_login", quickFlag}})) {}
PostVerifyLimitRequest::PostVerifyLimitRequest(const InnerToken& token)
    : AccountRequest("POST", "v1", "/native/verify_limits", A, Params({{"quick_login", false}})) {
    // Set in the body because the base constructor takes no headers. The header carries the
    // token's Value, not its RefreshToken.
    headers_["Authorization"] = "Bearer " + token.Value;
}

// With flags 0 neither app id, device info nor current token is attached by flag; the app id
// travels as client_id instead. Without a configuration module client_id is sent as an empty
// string.
PostRefreshInnerTokenRequest::PostRefreshInnerTokenRequest(const InnerToken& token)
    : AccountRequest("post", "v1", "/account/refresh_token", 0) {
    auto configuration = Configuration();
    params_["client_id"] = configuration ? configuration->AppID() : std::string();
    params_["grant_type"] = "refresh_token";
    params_["refresh_token"] = token.RefreshToken;
}
// Also flags 0, but with neither client_id nor grant_type. The id is read here, so options need
// not outlive the constructor; the Google option gives login_category 3.
PostRefreshInnerTokenRequest::PostRefreshInnerTokenRequest(const InnerToken& token, const ILoginOptions& options)
    : AccountRequest("post", "v1", "/account/refresh_token", 0,
                     Params({{"login_category", options.Id()}, {"refresh_token", token.RefreshToken}})) {}
// Builds the category form first and then adds the name. An empty name would still be sent, so a
// caller without one uses the two-argument constructor.
PostRefreshInnerTokenRequest::PostRefreshInnerTokenRequest(const InnerToken& token, const ILoginOptions& options,
                                                           const std::string& name)
    : PostRefreshInnerTokenRequest(token, options) {
    params_["oauth_name"] = name;
}

GetUserProfileRequest::GetUserProfileRequest() : AccountRequest("GET", "v1", "/native/profile", T) {}

GetAccountBindInfoRequest::GetAccountBindInfoRequest() : AccountRequest("get", "v2", "/account/oauth", A | T) {
    auto configuration = Configuration();
    auto platform = ModuleRegister::Service().Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
    // Without a platform module the category falls back to "android".
    params_["device_category"] = platform ? platform->CodeName() : std::string("android");
    // True for Mainland and also without a configuration module, which agrees with
    // CurrentCodeCategory choosing Phone in that case. Overseas gives false.
    params_["mainland"] = !configuration || configuration->SdkServiceTarget() == ServiceTarget::Mainland;
}

// The account goes out as new_account, and the current token alone tells who is binding it.
PostBindAccountRequest::PostBindAccountRequest(const std::string& account, const std::string& password,
                                               const std::string& code)
    : AccountRequest("POST", "v1", "/account/bind_account", T,
                     Params({{"new_account", account}, {"password", PasswordDigest(password)}, {"chk_code", code}})) {}
// Told apart from the form above only by argument count: here the second string is the code, and
// the password key is absent.
PostBindAccountRequest::PostBindAccountRequest(const std::string& account, const std::string& code)
    : AccountRequest("POST", "v1", "/account/bind_account", T, Params({{"new_account", account}, {"chk_code", code}})) {
}

// Path and parameters both depend on the provider, so the base gets an empty path and the switch
// fills in the two together.
PostBindProviderRequest::PostBindProviderRequest(AccountProviders provider, const Json& nativeResult)
    : AccountRequest("POST", "v2", "", A | D | T) {
    // Writes the native value of key under the server's name param. A missing key or a non-object
    // answer writes null and does not skip the parameter: without "idToken", id_token is null
    // while CanSend stays true. The is_object test comes first both times, so find and the
    // iterator are used only on an object.
    auto copy = [&](const char* param, const char* key) {
        auto it = nativeResult.is_object() ? nativeResult.find(key) : nativeResult.end();
        params_[param] = nativeResult.is_object() && it != nativeResult.end() ? *it : Json();
    };
    switch (provider) {
        case AccountProviders::Facebook:
            path_ = "/account/bind_facebook";
            copy("input_token", "accessToken");
            break;
        case AccountProviders::Twitter:
            path_ = "/account/bind_twitter";
            copy("user_id", "userId");
            break;
        case AccountProviders::Google:
            path_ = "/account/bind_google_play";
            // A missing nick name is null here, whereas the login request gets an empty string
            // from ProviderAuthorize::NickName.
            copy("correlated_name", "nickName");
            copy("email", "email");
            copy("id_token", "idToken");
            break;
        case AccountProviders::Apple:
            path_ = "/account/bind_apple_id";
            copy("correlated_name", "nickName");
            copy("identity_token", "idToken");
            break;
        case AccountProviders::WeChat:
            path_ = "/account/bind_wechat";
            copy("code", "code");
            break;
        case AccountProviders::QQ:
            path_ = "/account/bind_qq";
            copy("access_token", "accessToken");
            break;
        case AccountProviders::Quorla:
            path_ = "/account/bind_quorla";
            copy("kid", "kid");
            copy("mac_key", "mac_key");
            break;
        case AccountProviders::Douyin:
            path_ = "/account/bind_douyin";
            copy("code", "code");
            break;
        // path_ stays empty, which is what CanSend tests. A new provider needs a case here and one
        // in LoginOptions::From, whose option supplies the login_category of the refresh after the
        // bind.
        default:
            break;
    }
}

// The binding is named by its id, not by its provider.
PostUnBindAccountRequest::PostUnBindAccountRequest(const std::string& bindId)
    : AccountRequest("POST", "v2", "/account/unbind_oauth", A | D | T, Params({{"id", bindId}})) {}
// The casts put plain numbers into the JSON, so the values of CodeAction and CodeCategory are part
// of what the server receives; renumbering either enum changes the request.
PostSendSmsCodeRequest::PostSendSmsCodeRequest(const std::string& account, CodeAction action, CodeCategory category)
    : AccountRequest("POST", "v1", "/common/create_code", A | T,
                     Params({{"account", account},
                             {"code_action", static_cast<std::int32_t>(action)},
                             {"code_category", static_cast<std::int32_t>(category)}})) {}
// Repeats the account, action and category of the sending request and adds the code to be checked.
PostVerifySmsCodeRequest::PostVerifySmsCodeRequest(const std::string& account, const std::string& code,
                                                   CodeAction action, CodeCategory category)
    : AccountRequest("POST", "v1", "/common/verify_code", A | T,
                     Params({{"account", account},
                             {"chk_code", code},
                             {"code_action", static_cast<std::int32_t>(action)},
                             {"code_category", static_cast<std::int32_t>(category)}})) {}
// No T flag, so a user who cannot log in can still use it: account and chk_code stand in for the
// token. The new password comes before the code in the argument list.
PostRetrievePasswordRequest::PostRetrievePasswordRequest(const std::string& account, const std::string& newPassword,
                                                         const std::string& code, CodeCategory category)
    : AccountRequest("POST", "v1", "/account/change_password", A,
                     Params({{"account", account},
                             {"chk_code", code},
                             {"code_category", static_cast<std::int32_t>(category)},
                             {"password", PasswordDigest(newPassword)}})) {}
// No account is among the parameters, so the current token is what ties the request to a user.
DeleteAccountRequest::DeleteAccountRequest(const std::string& code, CodeCategory category)
    : AccountRequest("DELETE", "v1", "/pc/permanently_delete", A | T,
                     Params({{"chk_code", code}, {"code_category", static_cast<std::int32_t>(category)}})) {}
PostRevokeDeleteAccountRequest::PostRevokeDeleteAccountRequest()
    : AccountRequest("POST", "v1", "/native/recall_delete", A | T) {}
PostHeartbeatRequest::PostHeartbeatRequest() : AccountRequest("POST", "v1", "/native/heartbeat", D | T) {}
// Three strings again, where a swap would compile: they become app_name, game_nickname and
// game_uid in that order.
PostConsumerServiceUrlRequest::PostConsumerServiceUrlRequest(const std::string& appName, const std::string& nickname,
                                                             const std::string& uid)
    : AccountRequest("POST", "v1", "/native/token_2_work_order", T,
                     Params({{"app_name", appName}, {"game_nickname", nickname}, {"game_uid", uid}})) {}

}  // namespace zantrel
