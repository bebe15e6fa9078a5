/*
 * Maps the account server's JSON to the module's models and back, and turns an answer into a
 * status and a profile. Parsing starts by requiring an object, then reads the members one at a
 * time under the server's names. The inner token is the one model written out too, so its two
 * functions must use the same names, or a stored token would not load again.
 */
#include "MiniGameAccount/MiniGameModels.h"

#include "Configuration/JsonMember.h"

namespace zantrel::MiniGameSdk {

using json_member::Read;

std::string_view to_string(VerifyLimitType type) {
    switch (type) {
        case VerifyLimitType::Failed:
            return "Failed";
        case VerifyLimitType::Success:
            return "Success";
        case VerifyLimitType::IPAllowLimited:
            return "IPAllowLimited";
        case VerifyLimitType::WhitelistLimited:
            return "WhitelistLimited";
        case VerifyLimitType::InBanned:
            return "InBanned";
        case VerifyLimitType::InFreezeTimeLimited:
            return "InFreezeTimeLimited";
    }
    // Reached for a value outside the enumerators, which a cast from an integer can produce.
    return "Failed";
}

void from_json(const runtime::Json& json, InnerAccessToken& token) {
    json_member::RequireObject(json, "inner token");
    Read(json, "is_register", token.NewUser);
    Read(json, "access_token", token.TokenValue);
    Read(json, "refresh_token", token.RefreshToken);
    Read(json, "expires_in", token.ExpiresIn);
}

// QuickFlag is left out, so whoever loads a token has to set it.
void to_json(runtime::Json& json, const InnerAccessToken& token) {
    json = runtime::Json::object();
    json["is_register"] = token.NewUser;
    json["access_token"] = token.TokenValue;
    json["refresh_token"] = token.RefreshToken;
    json["expires_in"] = token.ExpiresIn;
}

// The listed numbers equal the enumerators' values, which is what makes the cast correct: 2008
// becomes InFreezeTimeLimited, while 0 or 2004 gives Failed. A new enumerator needs a case here as
// well, or its code will be reported as Failed.
VerifyLimitType LoginInfoModel::StatusLimit() const {
    switch (RetCode) {
        case 1:
        case 2005:
        case 2006:
        case 2007:
        case 2008:
            return static_cast<VerifyLimitType>(RetCode);
        default:
            return VerifyLimitType::Failed;
    }
}

// Builds a separate profile on each call, so it does not change with the model afterwards.
std::shared_ptr<UserProfile> LoginInfoModel::Profile() const {
    auto profile = std::make_shared<UserProfile>();
    profile->UnionID = UnionID;
    profile->OpenID = OpenID;
    profile->UID = UserID;
    profile->DispalyName = DisplayName;
    return profile;
}

void from_json(const runtime::Json& json, LoginInfoModel& model) {
    json_member::RequireObject(json, "limit check");
    Read(json, "ret_code", model.RetCode);
    Read(json, "ret_message", model.RetMessage);
    Read(json, "oauth_access_token", model.OAuthAccessToken);
    Read(json, "expires_in", model.ExpiresIn);
    Read(json, "union_id", model.UnionID);
    Read(json, "open_id", model.OpenID);
    Read(json, "user_id", model.UserID);
    Read(json, "display_name", model.DisplayName);
}

}  // namespace zantrel::MiniGameSdk
