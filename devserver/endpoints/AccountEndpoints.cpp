/*
 * Answers the account calls of a client from memory: logins, sign-up, binding, one-time codes,
 * profile and identity checks. Register mounts the routes through Add, which makes the checks a
 * route's flags ask for and then runs its handler. A handler finds or makes a User through the
 * indexes byAccount_, byGuest_ and byIdentity_, and most logins end in LoginAnswerLocked, which
 * issues the tokens. Methods whose names end in Locked expect the caller to hold mutex_. Code that
 * changes a user's account or provider identity must change the matching index in the same locked
 * section.
 */
#include "AccountEndpoints.h"
#include "IdentityNumber.h"

#include "Request.h"
#include "SdkRoutes.h"
#include "Server.h"

#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace devserver {

namespace {

// Shared by a refused token and by a user id that is no longer found, so the client treats both as
// a need to log in again.
constexpr const char* kTokenExpired = "登录令牌已过期";

// Login options as the tokens' "login_category" carries them.
constexpr int kGuestCategory = 5;
// The two categories that AccountCategory picks between. Neither is used in kProviders, so an item
// id made from user id and category cannot be the same for an account and a provider.
constexpr int kEmailCategory = 6;
constexpr int kPhoneCategory = 9;
constexpr int kCarrierCategory = 13;

// Code purposes ("code_action") that a player asks for before being logged in.
const std::set<int> kCodesWithoutToken = {1, 2, 12, 18};
// The purposes create_code makes a code for. The handlers take 1 for login, 2 for sign-up, 12 for
// a password change, 17 for deletion and 18 for the bind that a login asked for; 21 and 22 are
// taken only through verify_code.
const std::set<int> kKnownCodeActions = {1, 2, 10, 11, 12, 13, 15, 16, 17, 18, 21, 22};
// bind_account accepts a code made for any of these purposes.
const std::set<int> kBindCodeActions = {10, 11, 13, 15, 16};

SdkReply Missing(const std::string& key) { return SdkReply::Fail(400, SdkRoutes::kBadRequest, "缺少参数 " + key); }
SdkReply Expired() { return SdkReply::Fail(401, 401, kTokenExpired); }
// One answer for a code that is wrong, expired, already used or out of tries, so the client cannot
// tell these apart.
SdkReply WrongCode() { return SdkReply::Fail(400, AccountEndpoints::kWrongCode, "验证码错误或已过期"); }

// Parameters come as JSON values from a body and as texts from a query.
std::string Text(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A number is taken as its JSON text, so 123 and "123" name the same account. Fractions,
    // arrays and objects fall through to the empty text, which the handlers treat as a missing
    // parameter.
    if (it->is_number_integer() || it->is_boolean()) return it->dump();
    return {};
}

// Gives nothing both for an absent key and for a value that is not a whole number, so callers
// answer "missing" in either case.
std::optional<int> Integer(const nlohmann::json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int>();
    if (it->is_string()) {
        try {
            std::size_t used = 0;
            const int value = std::stoi(it->get<std::string>(), &used);
            // stoi stops at the first character it cannot use, so the count of used characters
            // must cover the whole text: "12" gives 12, "12a" is refused. Empty or too large texts
            // throw and end as no value.
            if (used == it->get<std::string>().size()) return value;
        } catch (const std::exception&) {}
    }
    return std::nullopt;
}

int AccountCategory(const std::string& account) {
    return account.find('@') != std::string::npos ? kEmailCategory : kPhoneCategory;
}

std::string RandomDigits(int count) {
    std::string digits;
    while (static_cast<int>(digits.size()) < count) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("no random bytes");
        // The values 0 to 249 hold each last digit exactly 25 times. With 250 to 255 let in, the
        // digits 0 to 5 would come up 26 times in 256, so such a byte is dropped and the loop
        // draws again.
        if (byte < 250) digits.push_back(static_cast<char>('0' + byte % 10));  // no bias
    }
    return digits;
}

// 138****8000: what a profile shows of a phone number.
std::string Masked(const std::string& account) {
    // Short texts and e-mail addresses are returned whole. From 8 characters on, the 3 leading and
    // 4 trailing ones leave at least one hidden.
    if (account.size() < 8 || account.find('@') != std::string::npos) return account;
    return account.substr(0, 3) + "****" + account.substr(account.size() - 4);
}

// Provider routes: the login path and the parameter that names the player at the provider,
// the bind path and its parameter, and the nick-name parameter.
struct ProviderRoute {
    // Goes into the tokens as "login_category" and is the first half of the byIdentity_ key, so
    // equal identity texts at two providers stay two players.
    int category;
    const char* loginPath;
    const char* loginKey;
    const char* bindPath;
    const char* bindKey;
    // Empty when the provider's routes take no nick name; Register tests the first character
    // before it reads the parameter.
    const char* nickKey;
};
constexpr ProviderRoute kProviders[] = {
    {1, "/v2/account/login_by_facebook", "input_token", "/v2/account/bind_facebook", "input_token", "correlated_name"},
    {2, "/v2/account/login_by_twitter", "user_id", "/v2/account/bind_twitter", "user_id", "correlated_name"},
    {3, "/v2/account/login_by_google_play", "id_token", "/v2/account/bind_google_play", "id_token", "correlated_name"},
    {4, "/v2/account/login_by_apple_id", "user", "/v2/account/bind_apple_id", "identity_token", "correlated_name"},
    {7, "/v2/account/login_by_wechat", "code", "/v2/account/bind_wechat", "code", ""},
    {8, "/v2/account/login_by_qq", "access_token", "/v2/account/bind_qq", "access_token", ""},
    {10, "/v2/account/login_by_quorla", "kid", "/v2/account/bind_quorla", "kid", ""},
    {14, "/v2/account/login_by_douyin", "code", "/v2/account/bind_douyin", "code", ""},
};

// Mini-game logins: the host platform's code names the player. The account is kept as
// "<prefix><code>", so an accounts-file entry with that "account" scripts a mini-game player.
struct MiniGameRoute {
    int category;
    const char* path;
    // Keeps these players apart from phone numbers, e-mail addresses and each other within
    // byAccount_. A new prefix must also go into IsPlatformAccount, or the oauth list would show
    // its players as phone numbers.
    const char* prefix;
};
constexpr MiniGameRoute kMiniGameRoutes[] = {
    {7, "/v3/account/login_by_wechat", "wechat:"},
    {14, "/v3/account/login_by_douyin", "douyin:"},
};

// Accounts that stand for a sandbox or mini-game player, not a phone number or e-mail address.
bool IsPlatformAccount(const std::string& account) {
    // rfind with position 0 matches only at the start of the text, so a prefix further inside an
    // account does not count.
    for (const char* prefix : {"sandbox:", "wechat:", "douyin:"})
        if (account.rfind(prefix, 0) == 0) return true;
    return false;
}

// The limit check's "ret_message" for a limited account.
std::string LimitMessage(int limit) {
    // 1 means not limited and has no message. A code without a case of its own, such as the 2002
    // that permanently_delete sets, gets the general text.
    switch (limit) {
        case 1:
            return "";
        case 2005:
            return "当前 IP 被限制登录";
        case 2006:
            return "账号不在白名单内";
        case 2007:
            return "账号已被封停";
        case 2008:
            return "账号处于注销冷静期";
        default:
            return "账号受限";
    }
}

}  // namespace

// Takes over the settings and turns each entry of the accounts file into a User with its index
// entry, so listed accounts can log in from the first request. Without an app table the demo app's
// table is used.
AccountEndpoints::AccountEndpoints(AccountSettings settings)
    : apps_(settings.apps ? settings.apps : SdkAppTable::WithDemoApp()),
      signatures_(std::move(settings.signatures)),
      book_(std::move(settings.book)),
      now_(std::move(settings.now)),
      jwt_(std::move(settings.tokenSecret)) {
    // The login options are written into the app table itself, so whoever shares the table passed
    // in the settings sees them as well.
    if (book_.authItems)
        for (const char* appId : kAccountAppIds) apps_->SetAuthItems(appId, *book_.authItems);
    std::lock_guard lock(mutex_);
    for (const auto& entry : book_.accounts) {
        // An entry with an empty user id, or one that an earlier entry has taken, gets a made
        // number instead. If two entries name the same account, both users exist but the index
        // leads to the later one.
        User& user = NewUserLocked(entry.userId);
        if (entry.guest) {
            user.guestId = entry.account;
            byGuest_[entry.account] = user.userId;
        } else {
            user.account = entry.account;
            byAccount_[entry.account] = user.userId;
        }
        // An entry without a password keeps an empty digest: login_by_password refuses it, while
        // signup can still set one.
        if (!entry.password.empty()) user.passwordMd5 = Md5Hex(entry.password);
        user.guest = entry.guest;
        user.limit = entry.limit;
        user.unblockedAt = entry.unblockedAt;
        user.deadline = entry.deadline;
        // 2002 and 2008 are the two deletion cooldowns that recall_delete lifts, so the profile's
        // delete flag has to agree with them from the start.
        user.deleteFlag = entry.limit == 2002 || entry.limit == 2008;
        user.bindAccount = entry.bindAccount;
        user.tokenTtl = entry.tokenTtl;
        user.nppaStatus = entry.nppaStatus;
        user.adult = entry.adult;
        user.remainTime = entry.remainTime;
        user.realnameWaiting = entry.realnameWaiting;
    }
}

// Unix seconds, from the settings' clock if one was given. Token times, code lifetimes, cooldowns
// and ages go through here, so a test clock moves them together.
std::int64_t AccountEndpoints::Now() const {
    if (now_) return now_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

AccountEndpoints::User& AccountEndpoints::NewUserLocked(const std::string& userId) {
    // Uses the wished id if it is free and otherwise counts nextUserId_ up until a free number
    // comes. The loop is needed because the accounts file may already have taken a number the
    // counter reaches. The new user is in no index yet; the caller has to add it.
    std::string id = userId;
    while (id.empty() || users_.count(id)) id = std::to_string(nextUserId_++);
    User& user = users_[id];
    user.userId = id;
    return user;
}

AccountEndpoints::User* AccountEndpoints::FindLocked(const std::map<std::string, std::string>& index,
                                                     const std::string& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : UserLocked(it->second);
}

AccountEndpoints::User* AccountEndpoints::UserLocked(const std::string& userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second;
}

// Tells whether code is valid for the account and one of the purposes, and uses it up if so.
// Expired codes met on the way are removed, and a wrong guess costs a try on each matching code,
// since the guess does not say which one was meant.
bool AccountEndpoints::TakeCodeLocked(const std::string& account, const std::set<int>& actions,
                                      const std::string& code) {
    if (code.empty()) return false;
    // The book's fixed code fits any account and purpose and is not used up. An empty "smsCode"
    // turns it off.
    if (!book_.smsCode.empty() && code == book_.smsCode) return true;
    const std::int64_t now = Now();
    bool taken = false;
    for (auto it = codes_.begin(); it != codes_.end();) {
        // Codes for another account or purpose are passed over untouched, so guesses here cannot
        // use up their tries.
        if (it->account != account || !actions.count(it->action)) {
            ++it;
            continue;
        }
        if (it->expiresAt <= now) {
            it = codes_.erase(it);
        } else if (!taken && it->code == code) {
            taken = true;
            // erase returns the next element, which is why the loop header does not advance. The
            // walk goes on after a match, but only to drop expired codes; taken keeps the
            // remaining ones from losing a try.
            it = codes_.erase(it);
        } else if (!taken && --it->triesLeft <= 0) {
            // The try is counted before the test, so a code with 1 try left is removed by the next
            // wrong guess, and one with 3 left survives two.
            it = codes_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

// Makes the token pair of a login. The access token carries its own data and is checked by
// signature and time alone, whereas the refresh token is a random key into refresh_, where user
// and category wait for the refresh_token route. With tokenTtl 7200 and now 1000, "exp" is 8200.
nlohmann::json AccountEndpoints::IssueLocked(const User& user, int category) {
    const std::int64_t now = Now();
    const std::string access =
        jwt_.Sign({{"sub", user.userId}, {"login_category", category}, {"iat", now}, {"exp", now + user.tokenTtl}});
    const std::string refresh = RandomHex(32);
    refresh_[refresh] = Refresh{user.userId, category};
    return {{"access_token", access}, {"refresh_token", refresh}, {"expires_in", user.tokenTtl}};
}

// The common answer of the account, guest and provider logins: the bind state plus the token pair.
// isRegister tells the client whether this call made the user or, for signup, completed it.
nlohmann::json AccountEndpoints::LoginAnswerLocked(const User& user, int category, bool isRegister) {
    nlohmann::json answer = {
        {"bind_account", user.bindAccount}, {"bind_account_code", ""}, {"is_register", isRegister}};
    if (user.bindAccount) {
        // A user who still has to bind gets a one-time key that third_party_bind_account exchanges
        // for the user id. Tokens are issued in this case too.
        const std::string bindCode = RandomHex(16);
        bindCodes_[bindCode] = user.userId;
        answer["bind_account_code"] = bindCode;
    }
    answer.update(IssueLocked(user, category));
    return answer;
}

nlohmann::json AccountEndpoints::ProfileLocked(const User& user) const {
    // The display name ends in the last four characters of the user id: user "1234567" is shown
    // with 4567, and a shorter id is used whole.
    const std::string tail = user.userId.size() > 4 ? user.userId.substr(user.userId.size() - 4) : user.userId;
    return {{"user_id", user.userId},
            {"display_name", "玩家" + tail},
            {"picture_url", ""},
            {"status_message", ""},
            {"guest", user.guest},
            {"private_info", {{"sex", "SECRET"}, {"birthday", ""}}},
            {"delete_flag", user.deleteFlag},
            {"deadline", user.deadline},
            {"unblocked_at", user.unblockedAt},
            {"account", user.account},
            {"correlated_name", user.correlatedName},
            {"mainland", true},
            {"nppa_status", user.nppaStatus},
            {"adult", user.adult},
            {"remain_time", user.remainTime}};
}

// The user id behind the Authorization header, or nothing. The prefix must match exactly, in case
// and with its one space, and at least one character must follow it.
std::optional<std::string> AccountEndpoints::Bearer(const Request& request) const {
    const std::string authorization = request.Header("Authorization");
    const std::string prefix = "Bearer ";
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return UserOfToken(authorization.substr(prefix.size()));
}

std::optional<std::string> AccountEndpoints::UserOfToken(const std::string& token) const {
    // Signature and lifetime are checked before the lock is taken; the lock is for users_ alone.
    // As this method takes mutex_ itself, callers run it before they lock.
    auto claims = jwt_.Verify(token, Now());
    if (!claims) return std::nullopt;
    auto sub = claims->find("sub");
    if (sub == claims->end() || !sub->is_string()) return std::nullopt;
    std::lock_guard lock(mutex_);
    // A correctly signed token may name a user this instance does not have, for example one made
    // by AccessToken for an unknown id.
    if (!users_.count(sub->get<std::string>())) return std::nullopt;
    return sub->get<std::string>();
}

// Wraps a handler with the checks its flags ask for, in the order app, device, token; the first
// failure answers and the handler does not run. The object must already be owned by a shared_ptr,
// or shared_from_this throws.
void AccountEndpoints::Add(SdkRoutes& routes, const std::string& method, const std::string& path, unsigned flags,
                           Handler handler) {
    // The route keeps the endpoints alive as long as the server has it.
    auto self = shared_from_this();
    routes.Json(method, path,
                [this, self, flags, handler](const Request& request, const nlohmann::json& params) -> SdkReply {
                    if (flags & kApp) {
                        const std::string appId = Text(params, "app_id");
                        if (appId.empty()) return Missing("app_id");
                        // The app id is sent twice, as a header and as a parameter, and both must
                        // agree before the table is asked.
                        if (request.Header("app_id") != appId)
                            return SdkReply::Fail(400, SdkRoutes::kBadRequest, "请求头 app_id 与参数不一致");
                        if (!apps_->Find(appId)) return SdkReply::Fail(404, kUnknownApp, "应用不存在");
                    }
                    if (flags & kDevice) {
                        if (Text(params, "device_id").empty()) return Missing("device_id");
                        // The device name has only to be present and may be empty, unlike the
                        // device id.
                        if (!params.contains("device_name")) return Missing("device_name");
                    }
                    Call call{request, params, {}};
                    if (flags & kToken) {
                        auto user = Bearer(request);
                        if (!user) return Expired();
                        // userId is filled only for routes with kToken. The lock is released again
                        // before the handler runs, so handlers look the user up once more under
                        // their own lock.
                        call.userId = *user;
                    }
                    return handler(call);
                });
}

// Logs in the player whom a provider names, and makes a user with its first bind when the pair of
// category and identity is new. The handler must not hold mutex_, as it is taken here.
SdkReply AccountEndpoints::ProviderLogin(int category, const std::string& identity, const std::string& nickname) {
    std::lock_guard lock(mutex_);
    bool created = false;
    auto found = byIdentity_.find({category, identity});
    User* user = found == byIdentity_.end() ? nullptr : UserLocked(found->second);
    if (!user) {
        user = &NewUserLocked();
        // The bind's id is user id and category, such as "42-7" for user 42 and category 7. The
        // oauth route lists it and unbind_oauth finds the bind by it.
        user->binds[category] = User::Bind{user->userId + "-" + std::to_string(category), identity, nickname};
        byIdentity_[{category, identity}] = user->userId;
        created = true;
    }
    if (!nickname.empty()) user->correlatedName = nickname;
    return SdkReply::Ok(LoginAnswerLocked(*user, category, created));
}

// Ties a provider identity to a logged-in user. An identity that belongs to another user is
// refused; binding the user's own one again succeeds.
SdkReply AccountEndpoints::ProviderBind(const std::string& userId, int category, const std::string& identity,
                                        const std::string& nickname) {
    std::lock_guard lock(mutex_);
    User* user = UserLocked(userId);
    if (!user) return Expired();
    auto owner = byIdentity_.find({category, identity});
    if (owner != byIdentity_.end() && owner->second != userId)
        return SdkReply::Fail(400, kBoundElsewhere, "该第三方账号已绑定其他账号");
    // A user has one bind per category, so a new identity replaces the old one. The old index
    // entry must go first, or the replaced identity would still log in to this user.
    if (auto old = user->binds.find(category); old != user->binds.end())
        byIdentity_.erase({category, old->second.identity});
    user->binds[category] = User::Bind{userId + "-" + std::to_string(category), identity, nickname};
    byIdentity_[{category, identity}] = userId;
    // Only the flag changes here: the byGuest_ entry stays, so the guest id still leads to the
    // same user.
    user->guest = false;
    return SdkReply::Ok(nlohmann::json::object());
}

void AccountEndpoints::Register(Server& server) {
    SdkRoutes routes(server, signatures_);

    Add(routes, "POST", "/v1/account/login_by_password", kApp | kDevice, [this](Call& call) {
        const std::string account = Text(call.params, "account");
        const std::string password = Text(call.params, "password");
        if (account.empty()) return Missing("account");
        std::lock_guard lock(mutex_);
        User* user = FindLocked(byAccount_, account);
        // The parameter is compared as it comes with the stored MD5 text, so the client has to
        // send the digest and not the password. An unknown account, one without a password and a
        // wrong password get the same answer.
        if (!user || user->passwordMd5.empty() || user->passwordMd5 != password)
            return SdkReply::Fail(400, kWrongPassword, "账号或密码错误");
        return SdkReply::Ok(LoginAnswerLocked(*user, AccountCategory(account), false));
    });

    Add(routes, "POST", "/v1/account/login_by_chk_code", kApp | kDevice, [this](Call& call) {
        const std::string account = Text(call.params, "account");
        if (account.empty()) return Missing("account");
        std::lock_guard lock(mutex_);
        // The code is taken before the user is looked up, so a wrong one leaves no new account
        // behind.
        if (!TakeCodeLocked(account, {1}, Text(call.params, "chk_code"))) return WrongCode();
        bool created = false;
        User* user = FindLocked(byAccount_, account);
        if (!user) {
            user = &NewUserLocked();
            user->account = account;
            byAccount_[account] = user->userId;
            created = true;
        }
        return SdkReply::Ok(LoginAnswerLocked(*user, AccountCategory(account), created));
    });

    Add(routes, "POST", "/v1/account/signup", kApp | kDevice, [this](Call& call) {
        const std::string account = Text(call.params, "account");
        const std::string password = Text(call.params, "password");
        if (account.empty()) return Missing("account");
        if (password.empty()) return Missing("password");
        std::lock_guard lock(mutex_);
        User* user = FindLocked(byAccount_, account);
        // An account made by a code login has no password yet and may still sign up; it then keeps
        // its user id. This test comes before the code is taken, so a refused sign-up does not use
        // the code up.
        if (user && !user->passwordMd5.empty()) return SdkReply::Fail(400, kAccountExists, "账号已存在");
        if (!TakeCodeLocked(account, {2}, Text(call.params, "chk_code"))) return WrongCode();
        if (!user) {
            user = &NewUserLocked();
            user->account = account;
            byAccount_[account] = user->userId;
        }
        // Already the digest when it arrives, and stored without hashing; the constructor hashes
        // only the clear passwords of the accounts file.
        user->passwordMd5 = password;
        return SdkReply::Ok(LoginAnswerLocked(*user, AccountCategory(account), true));
    });

    Add(routes, "POST", "/v1/account/change_password", kApp, [this](Call& call) {
        const std::string account = Text(call.params, "account");
        const std::string password = Text(call.params, "password");
        if (account.empty()) return Missing("account");
        if (password.empty()) return Missing("password");
        std::lock_guard lock(mutex_);
        User* user = FindLocked(byAccount_, account);
        // Unlike the code login, this route does not make an unknown account, and it answers
        // before a code is used up.
        if (!user) return SdkReply::Fail(400, kNoSuchAccount, "账号不存在");
        if (!TakeCodeLocked(account, {12}, Text(call.params, "chk_code"))) return WrongCode();
        user->passwordMd5 = password;
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "POST", "/v2/account/login_by_guest", kApp | kDevice, [this](Call& call) {
        const std::string guestId = Text(call.params, "guest_id");
        // An empty guest id has its own error code instead of the general missing-parameter
        // answer.
        if (guestId.empty()) return SdkReply::Fail(400, kGuestInvalid, "游客账号无效");
        std::lock_guard lock(mutex_);
        bool created = false;
        User* user = FindLocked(byGuest_, guestId);
        if (!user) {
            user = &NewUserLocked();
            user->guest = true;
            user->guestId = guestId;
            byGuest_[guestId] = user->userId;
            created = true;
        }
        return SdkReply::Ok(LoginAnswerLocked(*user, kGuestCategory, created));
    });

    for (const ProviderRoute& provider : kProviders) {
        // provider is captured by value, so each handler keeps its own row of the table after the
        // loop has moved on.
        Add(routes, "POST", provider.loginPath, kApp | kDevice, [this, provider](Call& call) {
            const std::string identity = Text(call.params, provider.loginKey);
            if (identity.empty()) return Missing(provider.loginKey);
            return ProviderLogin(provider.category, identity,
                                 *provider.nickKey ? Text(call.params, provider.nickKey) : "");
        });
        // Binding needs the token of the user who is to get the identity, while the login above
        // works without one.
        Add(routes, "POST", provider.bindPath, kApp | kDevice | kToken, [this, provider](Call& call) {
            const std::string identity = Text(call.params, provider.bindKey);
            if (identity.empty()) return Missing(provider.bindKey);
            return ProviderBind(call.userId, provider.category, identity,
                                *provider.nickKey ? Text(call.params, provider.nickKey) : "");
        });
    }

    // The carrier's one-tap token names the phone number it vouches for.
    Add(routes, "POST", "/v3/account/login_by_one_tap", kApp | kDevice, [this](Call& call) {
        const std::string token = Text(call.params, "access_token");
        const std::string prefix = "onetap:";
        // Something must follow the prefix: "onetap:13812348000" gives the phone 13812348000, and
        // "onetap:" alone is refused.
        if (token.size() <= prefix.size() || token.compare(0, prefix.size(), prefix) != 0)
            return SdkReply::Fail(400, kBadCarrierToken, "一键登录令牌无效");
        const std::string phone = token.substr(prefix.size());
        std::lock_guard lock(mutex_);
        bool created = false;
        // The phone is looked up in the same index as password and code logins, so all three reach
        // one user. Only the token's category tells them apart.
        User* user = FindLocked(byAccount_, phone);
        if (!user) {
            user = &NewUserLocked();
            user->account = phone;
            byAccount_[phone] = user->userId;
            created = true;
        }
        return SdkReply::Ok(LoginAnswerLocked(*user, kCarrierCategory, created));
    });

    for (const MiniGameRoute& route : kMiniGameRoutes) {
        Add(routes, "POST", route.path, kApp | kDevice, [this, route](Call& call) {
            const std::string code = Text(call.params, "code");
            if (code.empty()) return Missing("code");
            const std::string key = route.prefix + code;
            std::lock_guard lock(mutex_);
            bool created = false;
            User* user = FindLocked(byAccount_, key);
            if (!user) {
                user = &NewUserLocked();
                user->account = key;
                byAccount_[key] = user->userId;
                created = true;
            }
            // This answer has no bind fields, so an entry's "bindAccount" has no effect on a
            // mini-game login.
            nlohmann::json answer = {{"is_register", created}};
            answer.update(IssueLocked(*user, route.category));
            return SdkReply::Ok(std::move(answer));
        });
    }

    // Completes a login that asked for a bind. No access token is required, because the bind code
    // from LoginAnswerLocked names the user.
    Add(routes, "POST", "/v2/account/third_party_bind_account", kApp | kDevice, [this](Call& call) {
        const std::string account = Text(call.params, "account");
        if (account.empty()) return Missing("account");
        std::lock_guard lock(mutex_);
        auto pending = bindCodes_.find(Text(call.params, "bind_account_code"));
        if (pending == bindCodes_.end()) return SdkReply::Fail(400, kBadBindCode, "绑定码无效");
        User* user = UserLocked(pending->second);
        if (!user) return SdkReply::Fail(400, kBadBindCode, "绑定码无效");
        // Tested before the code is taken, so an account owned by someone else costs neither the
        // one-time code nor the bind code.
        if (auto owner = byAccount_.find(account); owner != byAccount_.end() && owner->second != user->userId)
            return SdkReply::Fail(400, kBoundElsewhere, "该账号已绑定其他用户");
        if (!TakeCodeLocked(account, {18}, Text(call.params, "chk_code"))) return WrongCode();
        // The bind code is dropped only now that nothing can be refused any more; after a wrong
        // one-time code the client can try again with the same bind code.
        bindCodes_.erase(pending);
        // The former account must leave the index, or it would still log in to this user. If it
        // equals the new one, the entry is put back just below.
        if (!user->account.empty()) byAccount_.erase(user->account);
        user->account = account;
        byAccount_[account] = user->userId;
        // Cleared before the answer is built, so that LoginAnswerLocked does not ask for another
        // bind.
        user->bindAccount = false;
        user->guest = false;
        return SdkReply::Ok(LoginAnswerLocked(*user, AccountCategory(account), false));
    });

    Add(routes, "POST", "/v1/sandbox_account/login", kApp | kDevice, [this](Call& call) {
        const std::string name = Text(call.params, "sandbox_account");
        if (name.empty()) return Missing("sandbox_account");
        std::lock_guard lock(mutex_);
        // The prefix keeps a sandbox name apart from real accounts in the shared index; a name
        // seen for the first time makes a user.
        const std::string key = "sandbox:" + name;
        User* user = FindLocked(byAccount_, key);
        if (!user) {
            user = &NewUserLocked();
            user->account = key;
            byAccount_[key] = user->userId;
        }
        // A test account's token outlives any test (the client keeps it for 9999999999 s).
        const std::int64_t now = Now();
        // Signed here and not through IssueLocked, because the lifetime is fixed at 315360000
        // seconds whatever the user's tokenTtl, and no refresh token goes with it.
        const std::string token = jwt_.Sign(
            {{"sub", user->userId}, {"login_category", -1}, {"iat", now}, {"exp", now + 10LL * 365 * 24 * 3600}});
        return SdkReply::Ok({{"sandbox_account_category", "inner"},
                             {"token", token},
                             {"user_id", user->userId},
                             {"sandbox_account", name}});
    });

    // A limited account is still answered with success: the client reads the limit from
    // "ret_code". The user's profile is merged into the same object, and its keys do not overlap
    // with those set here.
    Add(routes, "POST", "/v1/native/verify_limits", kApp | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        nlohmann::json answer = {{"ret_code", user->limit},  {"ret_message", LimitMessage(user->limit)},
                                 {"oauth_access_token", ""}, {"expires_in", 0},
                                 {"union_id", ""},           {"open_id", ""}};
        // Only an account without a limit gets a game token. It is random and not stored;
        // otherwise the empty text and the lifetime 0 stay.
        if (user->limit == 1) {
            answer["oauth_access_token"] = RandomHex(24);
            answer["expires_in"] = user->tokenTtl;
        }
        answer.update(ProfileLocked(*user));
        return SdkReply::Ok(std::move(answer));
    });

    // Has no flags, since the access token may have expired by the time the client calls. The
    // refresh token alone names the user.
    Add(routes, "POST", "/v1/account/refresh_token", 0, [this](Call& call) {
        std::lock_guard lock(mutex_);
        auto found = refresh_.find(Text(call.params, "refresh_token"));
        if (found == refresh_.end()) return Expired();
        // A copy, because the entry is erased further down while the user id and category are
        // still needed.
        Refresh grant = found->second;
        // Two request forms are served. With "grant_type" the client names its app and keeps the
        // category stored at login; without it, "login_category" is required and replaces the
        // stored one.
        if (call.params.contains("grant_type")) {
            if (Text(call.params, "grant_type") != "refresh_token")
                return SdkReply::Fail(400, SdkRoutes::kBadRequest, "grant_type 不支持");
            if (!apps_->Find(Text(call.params, "client_id"))) return SdkReply::Fail(404, kUnknownApp, "应用不存在");
        } else {
            auto category = Integer(call.params, "login_category");
            if (!category) return Missing("login_category");
            grant.category = *category;
        }
        User* user = UserLocked(grant.userId);
        if (!user) return Expired();
        if (const std::string name = Text(call.params, "oauth_name"); !name.empty()) user->correlatedName = name;
        // Erased only after the checks, so a refused request leaves the refresh token usable.
        // IssueLocked then stores a new one, which the client must use next time.
        refresh_.erase(found);  // rotation: a refresh token is taken once
        return SdkReply::Ok(IssueLocked(*user, grant.category));
    });

    Add(routes, "GET", "/v1/native/profile", kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        return SdkReply::Ok(ProfileLocked(*user));
    });

    Add(routes, "GET", "/v2/account/oauth", kApp | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        nlohmann::json items = nlohmann::json::array();
        // The phone or e-mail is listed as if it were a bind, first and with a masked phone
        // number. Sandbox and mini-game accounts are internal keys and are left out.
        if (!user->account.empty() && !IsPlatformAccount(user->account)) {
            const int category = AccountCategory(user->account);
            items.push_back({{"id", user->userId + "-" + std::to_string(category)},
                             {"category", category},
                             {"bind", true},
                             {"nickname", Masked(user->account)}});
        }
        // These ids can be given to unbind_oauth. The id of the account item above cannot: that
        // route searches only binds and answers that there is none.
        for (const auto& [category, bind] : user->binds)
            items.push_back({{"id", bind.id}, {"category", category}, {"bind", true}, {"nickname", bind.nickname}});
        return SdkReply::Ok({{"oauth_items", std::move(items)}});
    });

    Add(routes, "POST", "/v1/account/bind_account", kToken, [this](Call& call) {
        const std::string account = Text(call.params, "new_account");
        if (account.empty()) return Missing("new_account");
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        if (auto owner = byAccount_.find(account); owner != byAccount_.end() && owner->second != user->userId)
            return SdkReply::Fail(400, kBoundElsewhere, "该账号已绑定其他用户");
        // Checked after ownership, so an account of another user does not cost the code. The code
        // must have been made for the new account, not for the old one.
        if (!TakeCodeLocked(account, kBindCodeActions, Text(call.params, "chk_code"))) return WrongCode();
        if (!user->account.empty()) byAccount_.erase(user->account);
        user->account = account;
        byAccount_[account] = user->userId;
        // The password is optional here; without it an earlier one stays valid for the new
        // account.
        if (const std::string password = Text(call.params, "password"); !password.empty()) user->passwordMd5 = password;
        user->guest = false;
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "POST", "/v2/account/unbind_oauth", kApp | kDevice | kToken, [this](Call& call) {
        const std::string id = Text(call.params, "id");
        if (id.empty()) return Missing("id");
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        for (auto it = user->binds.begin(); it != user->binds.end(); ++it) {
            if (it->second.id != id) continue;
            // The index entry is erased first, while the iterator still gives its key. After that
            // a login with this identity makes a new user.
            byIdentity_.erase({it->first, it->second.identity});
            user->binds.erase(it);
            return SdkReply::Ok(nlohmann::json::object());
        }
        return SdkReply::Fail(400, kNoSuchBind, "绑定信息不存在");
    });

    Add(routes, "POST", "/v1/common/create_code", kApp, [this](Call& call) {
        const auto action = Integer(call.params, "code_action");
        if (!action) return Missing("code_action");
        if (!kKnownCodeActions.count(*action)) return SdkReply::Fail(400, SdkRoutes::kBadRequest, "验证码行为不正确");
        // The value has only to be a whole number; it is not used further.
        if (!Integer(call.params, "code_category")) return Missing("code_category");
        std::optional<std::string> userId;
        // The other purposes belong to a logged-in user, so the token is checked here by hand
        // instead of by a flag. This happens before the lock, because Bearer takes mutex_ itself.
        if (!kCodesWithoutToken.count(*action)) {
            userId = Bearer(call.request);
            if (!userId) return Expired();
        }
        std::string account = Text(call.params, "account");
        std::lock_guard lock(mutex_);
        // A logged-in player may leave the account out and gets the code for the one already on
        // record.
        if (account.empty() && userId)
            if (User* user = UserLocked(*userId)) account = user->account;
        if (account.empty()) return Missing("account");
        // A resend replaces the earlier code of the same account and purpose, with fresh tries and
        // lifetime. Codes for other purposes stay valid.
        std::erase_if(codes_, [&](const Code& code) { return code.account == account && code.action == *action; });
        // The code is not part of the answer; LastCode is the way to read it.
        codes_.push_back(Code{account, RandomDigits(6), *action, Now() + kCodeLifetimeSeconds, kCodeTries});
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "POST", "/v1/common/verify_code", kApp | kToken, [this](Call& call) {
        const auto action = Integer(call.params, "code_action");
        if (!action) return Missing("code_action");
        std::string account = Text(call.params, "account");
        std::lock_guard lock(mutex_);
        if (account.empty())
            if (User* user = UserLocked(call.userId)) account = user->account;
        if (account.empty()) return Missing("account");
        // Verifying uses the code up, so a later call needs a new one. The book's fixed code is
        // the exception and stays valid.
        if (!TakeCodeLocked(account, {*action}, Text(call.params, "chk_code"))) return WrongCode();
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "DELETE", "/v1/pc/permanently_delete", kApp | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        if (user->account.empty()) return SdkReply::Fail(400, kNoSuchAccount, "账号未绑定手机号或邮箱");
        // The code must have been made for the account on record; the request cannot name another.
        if (!TakeCodeLocked(user->account, {17}, Text(call.params, "chk_code"))) return WrongCode();
        // Starts the cooldown and keeps the user, so the player can still log in and recall the
        // deletion. The code 2002 makes verify_limits report the account as limited.
        user->limit = 2002;
        user->deleteFlag = true;
        user->deadline = Now() + kCooldownSeconds;
        return SdkReply::Ok({{"deadline", user->deadline}});
    });

    Add(routes, "POST", "/v1/native/recall_delete", kApp | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        // Any other limit, such as the ban 2007, is not lifted by a recall.
        if (user->limit == 2002 || user->limit == 2008) {  // the full and the mini-game cooldown
            user->limit = 1;
            user->deadline = 0;
        }
        user->deleteFlag = false;
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "POST", "/v1/native/heartbeat", kDevice | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        // A user that is not found is passed over, and the beat is still answered with success.
        if (User* user = UserLocked(call.userId)) ++user->heartbeats;
        return SdkReply::Ok(nlohmann::json::object());
    });

    Add(routes, "POST", "/v1/native/query_identity_auth", kApp | kToken, [this](Call& call) {
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        return SdkReply::Ok(
            {{"nppa_status", user->nppaStatus}, {"adult", user->adult}, {"remain_time", user->remainTime}});
    });

    // The name and the number are personal data: checked, never printed or kept.
    Add(routes, "POST", "/v1/native/fill_identity_auth", kApp | kToken, [this](Call& call) {
        const std::string name = Text(call.params, "name");
        if (name.empty()) return Missing("name");
        const auto id = IdentityNumber::Parse(Text(call.params, "id_number"));
        if (!id) return SdkReply::Fail(400, SdkRoutes::kBadRequest, "身份证号码无效");
        // The age is taken at Now(), so a test clock can carry a player over 18. Parsing and this
        // test need no shared state and run before the lock.
        const bool adult = id->AgeAt(Now()) >= 18;
        std::lock_guard lock(mutex_);
        User* user = UserLocked(call.userId);
        if (!user) return Expired();
        // Status 2 keeps the certification pending for users scripted as "waiting"; the adult flag
        // is set from the number in either case.
        user->nppaStatus = user->realnameWaiting ? 2 : 1;
        user->adult = adult;
        // An adult has no play-time limit, which -1 stands for; a minor keeps the time already
        // set.
        if (adult) user->remainTime = -1;
        return SdkReply::Ok(
            {{"nppa_status", user->nppaStatus}, {"adult", user->adult}, {"remain_time", user->remainTime}});
    });

    Add(routes, "POST", "/v1/native/token_2_work_order", kToken, [](Call& call) {
        // The link leads back to the address the client used for this request, so it also works
        // from another machine. The local address serves requests without a Host header.
        const std::string host = call.request.Header("Host");
        return SdkReply::Ok({{"url", "http://" + (host.empty() ? std::string("127.0.0.1") : host) +
                                         "/work_order?ticket=" + RandomHex(16)}});
    });
}

// The newest code still valid for the account, whatever its purpose. New codes are appended, so
// the walk goes from the end: after a login code and then a bind code, the bind code is returned.
std::optional<std::string> AccountEndpoints::LastCode(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    for (auto it = codes_.rbegin(); it != codes_.rend(); ++it)
        if (it->account == account && it->expiresAt > now) return it->code;
    return std::nullopt;
}

// Looks among the accounts first and then among the guest ids, so a text present in both gives the
// account's user. Sandbox and mini-game players are found under their prefixed key.
std::optional<std::string> AccountEndpoints::UserIdOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = byAccount_.find(account);
    if (it != byAccount_.end()) return it->second;
    it = byGuest_.find(account);
    if (it != byGuest_.end()) return it->second;
    return std::nullopt;
}

int AccountEndpoints::Heartbeats(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    auto it = users_.find(userId);
    return it == users_.end() ? 0 : it->second.heartbeats;
}

// Signs a token without a login and without looking the user up; UserOfToken refuses it later if
// the id is unknown. A negative ttlSeconds puts the end into the past, and no refresh token is
// made.
std::string AccountEndpoints::AccessToken(const std::string& userId, int loginCategory, std::int64_t ttlSeconds) const {
    const std::int64_t now = Now();
    return jwt_.Sign({{"sub", userId}, {"login_category", loginCategory}, {"iat", now}, {"exp", now + ttlSeconds}});
}

void RegisterAccountEndpoints(Server& server, std::shared_ptr<AccountEndpoints> endpoints) {
    // Without endpoints a default set is made. It has to come from make_shared, because Add calls
    // shared_from_this; after this function returns, the mounted routes keep it alive.
    if (!endpoints) endpoints = std::make_shared<AccountEndpoints>();
    endpoints->Register(server);
}

}  // namespace devserver
