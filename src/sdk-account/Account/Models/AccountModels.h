#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Options/LoginOptions.h"
#include "Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zantrel {

// The token a login hands to the game.
struct AccessToken {
    AccessToken() = default;
    AccessToken(std::string value, std::int64_t expiresIn) : Value(std::move(value)), ExpiresIn(expiresIn) {}
    std::string Value;
    std::int64_t ExpiresIn = 0;
};

struct UserPrivateInfo {
    std::string Gender;    // "sex"
    std::string Birthday;  // "birthday"
    // Both given and the gender is not "SECRET".
    bool Filled() const { return !Gender.empty() && !Birthday.empty() && Gender != "SECRET"; }
};
void from_json(const runtime::Json& json, UserPrivateInfo& info);
void to_json(runtime::Json& json, const UserPrivateInfo& info);

// The logged-in user as the game and the other modules see it; also kept in the login records.
struct UserProfile {
    std::string ID;                              // "user_id"
    std::string DispalyName;                     // "display_name"
    std::string PictureURL;                      // "picture_url"
    std::string StatusMessage;                   // "status_message"
    bool IsGuest = false;                        // "guest"
    std::optional<UserPrivateInfo> PrivateInfo;  // "private_info"
    bool DeleteFlag = false;                     // "delete_flag"
    std::int64_t Deadline = 0;                   // "deadline", Unix seconds
    std::int64_t UnblockedAt = 0;                // "unblocked_at", Unix seconds
    std::string Account;                         // "account"
    std::string CorrelatedName;                  // "correlated_name"
    bool Mainland = false;                       // "mainland"
    std::int32_t LoginCategory = -1;             // "login_category"
    std::int32_t NppaStatus = 0;                 // "nppa_status"
    bool IsAdult = false;                        // "adult"
    std::int64_t RemainTime = -1;                // "remain_time", seconds

    std::shared_ptr<ILoginOptions> LoginOption() const { return LoginOptions::From(LoginCategory); }
    void UpdateLoginCategory(std::int32_t category) { LoginCategory = category; }
    // Local time "yyyy-MM-dd HH:mm:ss"; empty for a negative time.
    std::string BanDate() const;
    // Local date "yyyy-MM-dd" of the deadline; empty for a negative deadline.
    std::string DeadlineDate() const;
    // Local date 16 days before the deadline; empty for a negative deadline.
    std::string StartDate() const;
};
void from_json(const runtime::Json& json, UserProfile& profile);
void to_json(runtime::Json& json, const UserProfile& profile);

// The account server's token. Sub and Category read the JWT's claims (the payload only).
class InnerToken {
public:
    InnerToken() = default;
    InnerToken(std::string value, std::string refreshToken, std::int64_t expiresIn)
        : Value(std::move(value)), RefreshToken(std::move(refreshToken)), ExpiresIn(expiresIn) {}

    std::string Value;           // "access_token"
    std::string RefreshToken;    // "refresh_token"
    std::int64_t ExpiresIn = 0;  // "expires_in"

    // The "sub" claim, cached on first use.
    std::string Sub() const;
    // The "login_category" claim (-1 when absent), read on every call.
    std::int32_t Category() const;

private:
    mutable std::string _sub;
    mutable std::int32_t _category = -1;
};
void from_json(const runtime::Json& json, InnerToken& token);
void to_json(runtime::Json& json, const InnerToken& token);

// Answer of the login requests.
struct LoginResult {
    bool IsNeedBind = false;        // "bind_account"
    std::string BindCode;           // "bind_account_code"
    bool NewUser = false;           // "is_register"
    std::string AccessTokenValue;   // "access_token"
    std::string RefreshTokenValue;  // "refresh_token"
    std::int64_t ExpiresIn = 0;     // "expires_in"
    // None when "access_token" is empty.
    std::shared_ptr<InnerToken> Token() const;
};
void from_json(const runtime::Json& json, LoginResult& result);

// Answer of the limit check. The raw answer is kept for the analytics report.
struct LoginLimitStatus {
    std::int32_t RetCode = 0;      // "ret_code"
    std::string OAuthAccessToken;  // "oauth_access_token"
    std::int64_t ExpiresIn = 0;    // "expires_in"
    UserProfile ProfileData;       // the profile keys (login category stays -1)
    runtime::Json Raw = runtime::Json::object();

    VerifyLimitType Status() const;
    std::optional<AccessToken> OAuth2Token() const;
    std::shared_ptr<UserProfile> Profile() const;
};
void from_json(const runtime::Json& json, LoginLimitStatus& status);

struct InviteTestToken {
    std::string SandboxAccountCategory;  // "sandbox_account_category"
    std::string TokenValue;              // "token"
    std::string UserId;                  // "user_id"
    std::string SandboxAccount;          // "sandbox_account"
    AccessToken Token() const { return AccessToken(TokenValue, 9999999999LL); }
    std::shared_ptr<UserProfile> Profile() const;
};
void from_json(const runtime::Json& json, InviteTestToken& token);

struct BindStatusItem {
    std::string Id;             // "id"
    std::int32_t Category = 0;  // "category"
    bool Bind = false;          // "bind"
    std::string Nickname;       // "nickname"
    AccountProviders Type() const;
};
void from_json(const runtime::Json& json, BindStatusItem& item);

struct BindInfo {
    std::vector<BindStatusItem> Items;  // "oauth_items"
    bool Bounded(std::int32_t category) const;
    std::int32_t FirstBind() const { return Items.empty() ? -1 : Items.front().Category; }
};
void from_json(const runtime::Json& json, BindInfo& info);

struct DeleteAccountResult {
    std::int64_t Deadline = 0;  // "deadline"
};
void from_json(const runtime::Json& json, DeleteAccountResult& result);

struct UrlModel {
    std::string Url;  // "url"
};
void from_json(const runtime::Json& json, UrlModel& model);

// A mini game a login option can open.
class IMiniGameConfig {
public:
    virtual ~IMiniGameConfig() = default;
    virtual std::string Name() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual std::string MiniGameName() const = 0;
    virtual std::string Identifier() const = 0;
    virtual std::string Path() const = 0;
    virtual std::int32_t Environment() const = 0;
    virtual std::shared_ptr<ILoginOptions> LoginOptions() const = 0;
};

}  // namespace zantrel
