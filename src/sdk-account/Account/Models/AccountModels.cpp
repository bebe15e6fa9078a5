/*
 * Maps the account server's JSON to the model structs and back, and derives values from the fields
 * read. Each from_json first calls RequireObject with a label for the value, then fills the fields
 * key by key. The profile keys have one shared reader because they occur both in a plain profile
 * and in the limit check's answer. Accessors such as Token and Profile build new objects on each
 * call, so callers can change the result without touching the model.
 */
#include "Account/Models/AccountModels.h"

#include "Account/Models/JWTHelper.h"
#include "Configuration/JsonMember.h"

#include <ctime>

namespace zantrel {

using json_member::Read;

namespace {

// Formats in the process's local time zone, so the same seconds can give another date on another
// device. localtime_r fills the caller's tm rather than a shared static one, and a time it cannot
// convert gives an empty string.
std::string LocalTime(std::int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char buffer[64];
    // strftime returns the length written, or 0 when the text does not fit; the longest format
    // used here needs 19 characters for a four-digit year.
    const std::size_t n = std::strftime(buffer, sizeof(buffer), format, &tm);
    return std::string(buffer, n);
}

// Leaves out "login_category", which the UserProfile reader adds itself, so a limit check answer
// cannot set it.
void ReadProfileKeys(const runtime::Json& json, UserProfile& p) {
    Read(json, "user_id", p.ID);
    Read(json, "display_name", p.DispalyName);
    Read(json, "picture_url", p.PictureURL);
    Read(json, "status_message", p.StatusMessage);
    Read(json, "guest", p.IsGuest);
    // A missing or null value leaves the optional as it was, which keeps "not given" distinct from
    // an object with empty fields.
    if (auto it = json.find("private_info"); it != json.end() && !it->is_null())
        p.PrivateInfo = it->get<UserPrivateInfo>();
    Read(json, "delete_flag", p.DeleteFlag);
    Read(json, "deadline", p.Deadline);
    Read(json, "unblocked_at", p.UnblockedAt);
    Read(json, "account", p.Account);
    Read(json, "correlated_name", p.CorrelatedName);
    Read(json, "mainland", p.Mainland);
    Read(json, "nppa_status", p.NppaStatus);
    Read(json, "adult", p.IsAdult);
    Read(json, "remain_time", p.RemainTime);
}

}  // namespace

void from_json(const runtime::Json& json, UserPrivateInfo& info) {
    json_member::RequireObject(json, "private_info");
    Read(json, "sex", info.Gender);
    Read(json, "birthday", info.Birthday);
}
void to_json(runtime::Json& json, const UserPrivateInfo& info) {
    json = runtime::Json::object();
    json["sex"] = info.Gender;
    json["birthday"] = info.Birthday;
}

// Only negative times count as unset in these three methods; the default 0 is formatted as the
// start of the Unix epoch.
std::string UserProfile::BanDate() const { return UnblockedAt < 0 ? "" : LocalTime(UnblockedAt, "%Y-%m-%d %H:%M:%S"); }
std::string UserProfile::DeadlineDate() const { return Deadline < 0 ? "" : LocalTime(Deadline, "%Y-%m-%d"); }
// 16 * 86400 is 1382400 seconds, so a deadline of 1700000000 gives the local date of 1698617600.
std::string UserProfile::StartDate() const { return Deadline < 0 ? "" : LocalTime(Deadline - 16 * 86400, "%Y-%m-%d"); }

void from_json(const runtime::Json& json, UserProfile& profile) {
    json_member::RequireObject(json, "profile");
    ReadProfileKeys(json, profile);
    Read(json, "login_category", profile.LoginCategory);
}
// The keys must match those in ReadProfileKeys plus "login_category", or a stored profile loses
// fields when it is read back.
void to_json(runtime::Json& json, const UserProfile& p) {
    json = runtime::Json::object();
    json["user_id"] = p.ID;
    json["display_name"] = p.DispalyName;
    json["picture_url"] = p.PictureURL;
    json["status_message"] = p.StatusMessage;
    json["guest"] = p.IsGuest;
    // An absent value is written as null, which ReadProfileKeys skips, so it is still absent after
    // a round trip.
    json["private_info"] = p.PrivateInfo ? runtime::Json(*p.PrivateInfo) : runtime::Json();
    json["delete_flag"] = p.DeleteFlag;
    json["deadline"] = p.Deadline;
    json["unblocked_at"] = p.UnblockedAt;
    json["account"] = p.Account;
    json["correlated_name"] = p.CorrelatedName;
    json["mainland"] = p.Mainland;
    json["login_category"] = p.LoginCategory;
    json["nppa_status"] = p.NppaStatus;
    json["adult"] = p.IsAdult;
    json["remain_time"] = p.RemainTime;
}

std::string InnerToken::Sub() const {
    // An empty result is not remembered, so the token is decoded again on the next call.
    if (_sub.empty()) _sub = JWTHelper::GetSubValue(Value);
    return _sub;
}
std::int32_t InnerToken::Category() const {
    _category = JWTHelper::GetLoginCategory(Value);
    return _category;
}
void from_json(const runtime::Json& json, InnerToken& token) {
    json_member::RequireObject(json, "token");
    Read(json, "access_token", token.Value);
    Read(json, "refresh_token", token.RefreshToken);
    Read(json, "expires_in", token.ExpiresIn);
}
void to_json(runtime::Json& json, const InnerToken& token) {
    json = runtime::Json::object();
    json["access_token"] = token.Value;
    json["refresh_token"] = token.RefreshToken;
    json["expires_in"] = token.ExpiresIn;
}

std::shared_ptr<InnerToken> LoginResult::Token() const {
    if (AccessTokenValue.empty()) return nullptr;
    return std::make_shared<InnerToken>(AccessTokenValue, RefreshTokenValue, ExpiresIn);
}
void from_json(const runtime::Json& json, LoginResult& r) {
    json_member::RequireObject(json, "login result");
    Read(json, "bind_account", r.IsNeedBind);
    Read(json, "bind_account_code", r.BindCode);
    Read(json, "is_register", r.NewUser);
    Read(json, "access_token", r.AccessTokenValue);
    Read(json, "refresh_token", r.RefreshTokenValue);
    Read(json, "expires_in", r.ExpiresIn);
}

// Codes are listed before the cast so that the result is always a declared enumerator: 2002
// becomes AccountInCooldownFailed, while 5 becomes Failed.
VerifyLimitType LoginLimitStatus::Status() const {
    switch (RetCode) {
        case 1:
        case 1000:
        case 2002:
        case 2003:
        case 2004:
            return static_cast<VerifyLimitType>(RetCode);
        default:
            return VerifyLimitType::Failed;
    }
}
std::optional<AccessToken> LoginLimitStatus::OAuth2Token() const {
    if (OAuthAccessToken.empty()) return std::nullopt;
    return AccessToken(OAuthAccessToken, ExpiresIn);
}
std::shared_ptr<UserProfile> LoginLimitStatus::Profile() const {
    auto profile = std::make_shared<UserProfile>(ProfileData);
    // Keeps the category at -1 in the copy handed out; the caller has to supply the real one, for
    // instance through UpdateLoginCategory.
    profile->LoginCategory = -1;
    return profile;
}
void from_json(const runtime::Json& json, LoginLimitStatus& s) {
    json_member::RequireObject(json, "limit status");
    Read(json, "ret_code", s.RetCode);
    Read(json, "oauth_access_token", s.OAuthAccessToken);
    Read(json, "expires_in", s.ExpiresIn);
    // The profile keys sit beside "ret_code" at the top level of the answer, so the same object is
    // passed on.
    ReadProfileKeys(json, s.ProfileData);
    s.Raw = json;
}

// Only the id and the display name are filled; everything else keeps its default, including a
// login category of -1.
std::shared_ptr<UserProfile> InviteTestToken::Profile() const {
    auto profile = std::make_shared<UserProfile>();
    profile->ID = UserId;
    profile->DispalyName = SandboxAccount;
    return profile;
}
void from_json(const runtime::Json& json, InviteTestToken& t) {
    json_member::RequireObject(json, "invite token");
    Read(json, "sandbox_account_category", t.SandboxAccountCategory);
    Read(json, "token", t.TokenValue);
    Read(json, "user_id", t.UserId);
    Read(json, "sandbox_account", t.SandboxAccount);
}

AccountProviders BindStatusItem::Type() const {
    // Checked before the cast, so an undeclared number such as 5, or the default 0, becomes
    // Unknown.
    return IsAccountProvider(Category) ? static_cast<AccountProviders>(Category) : AccountProviders::Unknown;
}
void from_json(const runtime::Json& json, BindStatusItem& item) {
    json_member::RequireObject(json, "bind item");
    Read(json, "id", item.Id);
    Read(json, "category", item.Category);
    Read(json, "bind", item.Bind);
    Read(json, "nickname", item.Nickname);
}
// The first item with the category decides: if category 3 is listed as unbound and then again as
// bound, the result is false. A category that is not listed counts as unbound.
bool BindInfo::Bounded(std::int32_t category) const {
    for (const auto& item : Items)
        if (item.Category == category) return item.Bind;
    return false;
}
void from_json(const runtime::Json& json, BindInfo& info) {
    json_member::RequireObject(json, "bind info");
    Read(json, "oauth_items", info.Items);
}
void from_json(const runtime::Json& json, DeleteAccountResult& r) {
    json_member::RequireObject(json, "delete result");
    Read(json, "deadline", r.Deadline);
}
void from_json(const runtime::Json& json, UrlModel& m) {
    json_member::RequireObject(json, "url model");
    Read(json, "url", m.Url);
}

}  // namespace zantrel
