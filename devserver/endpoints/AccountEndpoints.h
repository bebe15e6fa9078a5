#pragma once

#include "AccountBook.h"
#include "SdkAppTable.h"
#include "SdkJwt.h"
#include "SdkReply.h"
#include "SdkSignatureCheck.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class Server;
struct Request;

struct AccountSettings {
    // The apps whose "app_id" the routes accept; the account apps get their login options here.
    // None: SdkAppTable::WithDemoApp().
    std::shared_ptr<SdkAppTable> apps;
    std::shared_ptr<SdkSignatureCheck> signatures;
    AccountBook book;
    std::function<std::int64_t()> now;  // Unix seconds; empty: the system clock
    std::string tokenSecret;            // empty: a random one per server
};

// The account server: logins by password, code, registration, guest id, providers and carrier
// one-tap, the mini-game logins (a host platform's code names one player per platform), the
// limit check, token refresh (refresh tokens rotate: each is taken once), profile,
// binds and unbinds, verification codes, deletion and its revocation, heartbeat and the
// work-order link. Nothing is signed. Flags of a route: "app_id" header equal to the parameter
// of a known app; "device_id" and "device_name" parameters; an access token of this server as
// bearer ("sub", "login_category", "exp"), else 401 {"code":401,"message":"登录令牌已过期"}.
// Codes actually sent are valid once, for 5 minutes and 5 tries; the book's scripted code works
// for any account at any time. Thread-safe: the handlers run on connection threads.
class AccountEndpoints : public std::enable_shared_from_this<AccountEndpoints> {
public:
    static constexpr std::int64_t kCodeLifetimeSeconds = 300;
    static constexpr int kCodeTries = 5;
    static constexpr std::int64_t kCooldownSeconds = 16 * 24 * 3600;

    static constexpr int kWrongCode = 30002;
    static constexpr int kWrongPassword = 30003;
    static constexpr int kAccountExists = 30004;
    static constexpr int kNoSuchAccount = 30005;
    static constexpr int kBoundElsewhere = 30006;
    static constexpr int kNoSuchBind = 30007;
    static constexpr int kBadCarrierToken = 30008;
    static constexpr int kBadBindCode = 30009;
    static constexpr int kGuestInvalid = 32005;
    static constexpr int kUnknownApp = 40400;

    explicit AccountEndpoints(AccountSettings settings = {});

    // Adds the routes; the object must be owned by a shared_ptr (the routes keep it).
    void Register(Server& server);

    // For tests and the program: the code last sent to the account (any purpose) while valid.
    std::optional<std::string> LastCode(const std::string& account) const;
    std::optional<std::string> UserIdOf(const std::string& account) const;
    // The user an access token of this server stands for while it is valid (for the pay server).
    std::optional<std::string> UserOfToken(const std::string& token) const;
    int Heartbeats(const std::string& userId) const;
    // A token of this server as a login would give it.
    std::string AccessToken(const std::string& userId, int loginCategory, std::int64_t ttlSeconds) const;
    const std::shared_ptr<SdkAppTable>& apps() const { return apps_; }

private:
    struct User {
        std::string userId, account, passwordMd5, guestId, correlatedName;
        bool guest = false;
        int limit = 1;
        std::int64_t unblockedAt = 0, deadline = 0;
        bool deleteFlag = false, bindAccount = false;
        std::int64_t tokenTtl = 7200;
        int nppaStatus = 1;
        bool adult = true;
        std::int64_t remainTime = -1;
        bool realnameWaiting = false;
        struct Bind {
            std::string id, identity, nickname;
        };
        std::map<int, Bind> binds;  // by provider number
        int heartbeats = 0;
    };
    struct Code {
        std::string account, code;
        int action = 0;
        std::int64_t expiresAt = 0;
        int triesLeft = kCodeTries;
    };
    struct Refresh {
        std::string userId;
        int category = -1;
    };
    struct Call {
        const Request& request;
        const nlohmann::json& params;
        std::string userId;  // from the bearer, on token routes
    };
    enum Flags : unsigned { kApp = 1, kDevice = 2, kToken = 4 };
    using Handler = std::function<SdkReply(Call&)>;

    void Add(class SdkRoutes& routes, const std::string& method, const std::string& path, unsigned flags,
             Handler handler);
    // The bearer's user, when the token is this server's, unexpired and its user known.
    std::optional<std::string> Bearer(const Request& request) const;

    std::int64_t Now() const;
    User& NewUserLocked(const std::string& userId = {});
    User* FindLocked(const std::map<std::string, std::string>& index, const std::string& key);
    User* UserLocked(const std::string& userId);
    bool TakeCodeLocked(const std::string& account, const std::set<int>& actions, const std::string& code);
    nlohmann::json IssueLocked(const User& user, int category);
    nlohmann::json LoginAnswerLocked(const User& user, int category, bool isRegister);
    nlohmann::json ProfileLocked(const User& user) const;
    SdkReply ProviderLogin(int category, const std::string& identity, const std::string& nickname);
    SdkReply ProviderBind(const std::string& userId, int category, const std::string& identity,
                          const std::string& nickname);

    const std::shared_ptr<SdkAppTable> apps_;
    const std::shared_ptr<SdkSignatureCheck> signatures_;
    const AccountBook book_;
    const std::function<std::int64_t()> now_;
    const SdkJwt jwt_;

    mutable std::mutex mutex_;
    std::map<std::string, User> users_;                              // by user id
    std::map<std::string, std::string> byAccount_;                   // account -> user id
    std::map<std::string, std::string> byGuest_;                     // guest id -> user id
    std::map<std::pair<int, std::string>, std::string> byIdentity_;  // (provider, identity) -> user id
    std::map<std::string, Refresh> refresh_;
    std::map<std::string, std::string> bindCodes_;  // bind_account_code -> user id
    std::vector<Code> codes_;
    long nextUserId_ = 100001;
};

// The account apps of the demo channel: the development and the release app id.
inline constexpr const char* kAccountAppIds[] = {SdkAppTable::kAccountDevAppId, SdkAppTable::kAccountReleaseAppId};

void RegisterAccountEndpoints(Server& server, std::shared_ptr<AccountEndpoints> endpoints);

}  // namespace devserver
