/*
 * Fills in method, version, path, flags and body for each account request. The limit check and the
 * revocation carry the token in a header, the refresh sends its refresh token as a parameter, and
 * the two platform logins send just a code.
 */
#include "MiniGameAccount/MiniGameRequests.h"

#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

namespace zantrel::MiniGameSdk {

namespace {

using Json = runtime::Json;
// Separate bits, so A | D is 3 and either can be passed alone.
constexpr unsigned A = 1, D = 2;

std::string Bearer(const InnerAccessToken& token) { return "Bearer " + token.TokenValue; }

}  // namespace

PostLoginByWeChatRequest::PostLoginByWeChatRequest(const std::string& code)
    : AccountRequest("POST", "v3", "/account/login_by_wechat", A | D, Json::object({{"code", code}})) {}

PostLoginByDouyinRequest::PostLoginByDouyinRequest(const std::string& code)
    : AccountRequest("POST", "v3", "/account/login_by_douyin", A | D, Json::object({{"code", code}})) {}

PostRefreshTokenRequest::PostRefreshTokenRequest(const InnerAccessToken& token)
    : AccountRequest("post", "v1", "/account/refresh_token", 0) {
    auto configuration = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    // Without a configuration module the request is still made, with an empty client_id.
    params_["client_id"] = configuration ? configuration->AppID() : std::string();
    params_["grant_type"] = "refresh_token";
    params_["refresh_token"] = token.RefreshToken;
}

// The flag is copied at construction, so set QuickFlag before building the request; changing the
// token later has no effect on it.
PostVerifyLimitRequest::PostVerifyLimitRequest(const InnerAccessToken& token)
    : AccountRequest("POST", "v1", "/native/verify_limits", A | D, Json::object({{"quick_login", token.QuickFlag}})) {
    headers_["Authorization"] = Bearer(token);
}

PostRevokeFreezeTimeRequest::PostRevokeFreezeTimeRequest(const InnerAccessToken& token)
    : AccountRequest("POST", "v1", "/native/recall_delete", A) {
    headers_["Authorization"] = Bearer(token);
}

}  // namespace zantrel::MiniGameSdk
