#pragma once

#include "Json.h"
#include "ModuleRegister/IModelInnerToken.h"
#include "ModuleRegister/IModelProfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zantrel::MiniGameSdk {

// The limit check's outcomes as the mini-game module knows them.
enum class VerifyLimitType : std::int32_t {
    Failed = 0,
    Success = 1,
    IPAllowLimited = 2005,
    WhitelistLimited = 2006,
    InBanned = 2007,
    InFreezeTimeLimited = 2008,
};
std::string_view to_string(VerifyLimitType type);

// The token a mini-game login hands to the game.
struct AccessToken {
    AccessToken() = default;
    AccessToken(std::string value, std::int64_t expiresIn) : Value(std::move(value)), ExpiresIn(expiresIn) {}
    std::string Value;
    std::int64_t ExpiresIn = 0;
};

// The mini-game player as the game and the other modules see it.
class UserProfile final : public IModelProfile {
public:
    std::string UnionID;      // "union_id"
    std::string OpenID;       // "open_id"
    std::string UID;          // "user_id"
    std::string DispalyName;  // "display_name"

    std::string UserID() const override { return UID; }
    std::string UserName() const override { return DispalyName; }
    std::string LoginOptionName() const override { return {}; }
    bool IsGuest() const override { return false; }
};

// The account server's token for a mini-game player. QuickFlag is not stored: it says the token
// came from storage (or an earlier login), so the limit check is a quick one.
class InnerAccessToken final : public IModelInnerToken {
public:
    bool NewUser = false;        // "is_register"
    std::string TokenValue;      // "access_token"
    std::string RefreshToken;    // "refresh_token"
    std::int64_t ExpiresIn = 0;  // "expires_in"
    bool QuickFlag = false;

    std::string Value() const override { return TokenValue; }
    std::string RefreshValue() const override { return RefreshToken; }
};
void from_json(const runtime::Json& json, InnerAccessToken& token);
void to_json(runtime::Json& json, const InnerAccessToken& token);

// The limit check's answer.
struct LoginInfoModel {
    std::int32_t RetCode = 0;      // "ret_code"
    std::string RetMessage;        // "ret_message"
    std::string OAuthAccessToken;  // "oauth_access_token"
    std::int64_t ExpiresIn = 0;    // "expires_in"
    std::string UnionID;           // "union_id"
    std::string OpenID;            // "open_id"
    std::string UserID;            // "user_id"
    std::string DisplayName;       // "display_name"

    // "ret_code" when it is one of VerifyLimitType's values, else Failed.
    VerifyLimitType StatusLimit() const;
    std::shared_ptr<UserProfile> Profile() const;
    // Made also when the token text is empty.
    AccessToken OAuth2Token() const { return AccessToken(OAuthAccessToken, ExpiresIn); }
};
void from_json(const runtime::Json& json, LoginInfoModel& model);

}  // namespace zantrel::MiniGameSdk
