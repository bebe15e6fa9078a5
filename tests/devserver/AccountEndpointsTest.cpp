/*
 * Runs the account endpoints behind a real HTTP server on the loopback address, and checks the
 * token, account book and app table code directly. A server test calls Start with a scripted book,
 * logs in through Send or its wrappers, and passes the returned access token to later requests.
 * The endpoints object stays reachable from the test, which reads sent codes and user ids from it
 * without HTTP. Time is a number in the fixture that the server reads on demand, so a test expires
 * codes and tokens by adding to it. Start has to come before the first request, since it creates
 * both the server and its endpoints.
 */
#include "Server.h"
#include "endpoints/AccountBook.h"
#include "endpoints/AccountEndpoints.h"
#include "endpoints/SdkJwt.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using devserver::AccountBook;
using devserver::AccountEndpoints;
using devserver::SdkJwt;
using nlohmann::json;

// Must be an app id the server knows. Send puts it in the parameters and the header, and the
// refresh tests send it as client_id.
constexpr const char* kApp = "1000000001";

// Status 0 means that no HTTP response arrived, which no expected status matches. A response that
// isn't JSON keeps its status and gets a discarded JSON value as its body.
struct Answer {
    int status = 0;
    json body;
};

class AccountServer : public ::testing::Test {
protected:
    // Wires a fresh server to the given book. The routes are registered before the server starts,
    // so no request can arrive ahead of them. The default book accepts the code 123456, which most
    // tests log in with.
    void Start(AccountBook book = {}) {
        devserver::ServerOptions options;
        // The server calls this from its own threads, so the lines are only touched under the
        // mutex.
        options.accessLog = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            accessLines.push_back(line);
        };
        server = std::make_unique<devserver::Server>(options);
        devserver::AccountSettings settings;
        settings.book = std::move(book);
        // Reads the clock at each call instead of copying its value, so adding to now in a test
        // moves the server's time at once.
        settings.now = [this] { return now.load(); };
        endpoints = std::make_shared<AccountEndpoints>(std::move(settings));
        devserver::RegisterAccountEndpoints(*server, endpoints);
        server->Start();
    }

    // A request as the client's transport sends it: app id in body and header, device fields.
    Answer Send(const std::string& method, const std::string& path, json params, const std::string& token = {},
                bool app = true, bool device = true) {
        httplib::Headers headers;
        // The id goes in both places, as the client does it. With app set to false it is in
        // neither, which is how the tests provoke the refusal. The parameters were taken by value,
        // so the caller's object stays unchanged.
        if (app) {
            params["app_id"] = kApp;
            headers.emplace("app_id", kApp);
        }
        if (device) {
            params["device_id"] = "device-1";
            params["device_name"] = "Linux";
        }
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Client client("127.0.0.1", server->Port());
        httplib::Result result = [&] {
            // These two methods carry their parameters in the query, while POST sends them as a
            // JSON body.
            if (method == "GET" || method == "DELETE") {
                httplib::Params query;
                // Strings go in as they are, because dump would put quotes around them. Other
                // values use their JSON text, so a boolean true becomes the word true.
                for (auto& [key, value] : params.items())
                    query.emplace(key, value.is_string() ? value.get<std::string>() : value.dump());
                std::string target = httplib::append_query_params(path, query);
                return method == "GET" ? client.Get(target, headers) : client.Delete(target, headers);
            }
            return client.Post(path, headers, params.dump(), "application/json");
        }();
        if (!result) return {};
        // The last argument turns off parse exceptions, so a body that isn't JSON can't end the
        // test before its status is compared.
        return {result->status, json::parse(result->body, nullptr, false)};
    }
    Answer Post(const std::string& path, json params, const std::string& token = {}) {
        return Send("POST", path, std::move(params), token);
    }

    // Requests a code over HTTP, then takes it from the endpoints object, where a real user would
    // read a text message. With an empty account the server picks the token's account, but the
    // lookup here assumes 13800138000, so such a caller must be logged in as that number.
    std::string SendCode(const std::string& account, int action, const std::string& token = {}) {
        auto answer = Post("/v1/common/create_code",
                           {{"account", account}, {"code_action", action}, {"code_category", 1}}, token);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return endpoints->LastCode(account.empty() ? "13800138000" : account).value_or("");
    }

    // Returns the whole login answer, so callers can pick the access token, the refresh token or
    // the flags. A failed login is reported here but doesn't stop the test.
    json CodeLogin(const std::string& account, const std::string& code) {
        auto answer = Post("/v1/account/login_by_chk_code", {{"account", account}, {"chk_code", code}});
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.body;
    }

    // Decodes the claims without checking the signature. For "h.p.s" the dots are at 1 and 3, so
    // substr(2, 1) gives the middle part "p". The token must have its two dots and a valid
    // base64url payload, since the decoded optional is dereferenced unchecked.
    static json Claims(const std::string& jwt) {
        const auto first = jwt.find('.');
        const auto second = jwt.find('.', first + 1);
        return json::parse(*SdkJwt::FromBase64Url(jwt.substr(first + 1, second - first - 1)));
    }

    // In seconds. It is atomic because the test thread advances it while server threads read it.
    std::atomic<std::int64_t> now{1'700'000'000};
    std::mutex mutex;
    std::vector<std::string> accessLines;
    std::shared_ptr<AccountEndpoints> endpoints;
    std::unique_ptr<devserver::Server> server;  // last: stopped before what its threads touch
};

// With exp at 200 the token holds at 199 and is refused at 200, so exp is the first second at
// which it no longer counts.
TEST(SdkJwt, SignedTokensVerifyAndEveryAlteredOrExpiredOneIsRefused) {
    SdkJwt jwt("secret");
    const std::string good = jwt.Sign({{"sub", "42"}, {"login_category", 9}, {"exp", 200}});
    ASSERT_TRUE(jwt.Verify(good, 199));
    EXPECT_EQ(jwt.Verify(good, 199)->at("sub"), "42");

    const std::string payload = good.substr(good.find('.') + 1, good.rfind('.') - good.find('.') - 1);
    // Has the shape of the signed payload with another user in it. Placed between the original
    // header and signature, it must fail because the signature covers the payload.
    const std::string forgedPayload = SdkJwt::Base64Url(R"({"sub":"1","login_category":9,"exp":200})");
    // All rows but the first use time 100, well before exp, so expiry can't be the reason they
    // fail. A correctly signed token without exp is refused as well.
    struct Case {
        const char* what;
        std::string token;
        std::int64_t now;
    } cases[] = {
        {"expired at exp", good, 200},
        {"other secret", SdkJwt("other").Sign({{"sub", "42"}, {"exp", 200}}), 100},
        {"payload swapped", good.substr(0, good.find('.') + 1) + forgedPayload + good.substr(good.rfind('.')), 100},
        {"two parts", good.substr(0, good.rfind('.')), 100},
        {"four parts", good + ".x", 100},
        {"no exp", jwt.Sign({{"sub", "42"}}), 100},
        {"signature not base64url", good.substr(0, good.rfind('.') + 1) + "!!!!", 100},
        {"empty", "", 100},
    };
    for (const auto& c : cases) EXPECT_FALSE(jwt.Verify(c.token, c.now)) << c.what;
    EXPECT_FALSE(payload.empty());
}

// The lengths 0 to 5 cover every remainder modulo 3, which is what decides how many characters the
// last group has. Bytes above 0x7f show that nothing is lost to signed characters.
TEST(SdkJwt, Base64UrlRoundTripsEveryLengthWithoutPadding) {
    for (std::string bytes : {"", "a", "ab", "abc", "abcd", "\xff\xfe\xfd\xfc\xfb"}) {
        const std::string text = SdkJwt::Base64Url(bytes);
        EXPECT_EQ(text.find('='), std::string::npos);
        EXPECT_EQ(SdkJwt::FromBase64Url(text), bytes);
    }
    // The 16 bits split into 62, 63 and, filled up with two zero bits, 60. In the URL alphabet
    // these are "-", "_" and "8"; plain base64 would have "+" and "/" for the first two.
    EXPECT_EQ(SdkJwt::Base64Url("\xfb\xff"), "-_8");
    EXPECT_EQ(devserver::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(AccountBook, ReadsEveryKeyAndNamesTheBadOne) {
    auto book = AccountBook::Parse(json::parse(R"({"smsCode": "654321", "authItems": [{"category": 13, "enable": true}],
        "accounts": [{"account": "13900000000", "password": "pw", "userId": "7", "guest": false, "limit": 2004,
                      "unblockedAt": -1, "deadline": 5, "bindAccount": true, "tokenTtl": 60, "nppaStatus": 2,
                      "adult": false, "remainTime": 3600, "realnameResult": "waiting"}]})"));
    EXPECT_EQ(book.smsCode, "654321");
    ASSERT_TRUE(book.authItems);
    ASSERT_EQ(book.accounts.size(), 1u);
    const auto& entry = book.accounts[0];
    EXPECT_EQ(entry.userId, "7");
    EXPECT_EQ(entry.limit, 2004);
    EXPECT_EQ(entry.unblockedAt, -1);
    EXPECT_TRUE(entry.bindAccount);
    EXPECT_EQ(entry.tokenTtl, 60);
    EXPECT_FALSE(entry.adult);
    EXPECT_EQ(entry.remainTime, 3600);
    // The document holds a word, the entry a flag: "waiting" sets it, and the bad cases below show
    // that an unknown word is refused.
    EXPECT_TRUE(entry.realnameWaiting);

    // Each message must name the key and, for an account, its zero-based index. In the last row
    // the first account is valid with nothing but its name, so the error has to point to
    // accounts[1]. That row also shows that a token lifetime of 0 is refused.
    struct Case {
        const char* document;
        const char* named;
    } bad[] = {
        {R"([])", "not a JSON object"},
        {R"({"smsCode": 123456})", "\"smsCode\""},
        {R"({"authItems": [{"enable": true}]})", "\"category\""},
        {R"({"accounts": [{"password": "x"}]})", "accounts[0]: \"account\""},
        {R"({"accounts": [{"account": "a", "limit": "1"}]})", "accounts[0]: \"limit\""},
        {R"({"accounts": [{"account": "a", "realnameResult": "later"}]})", "accounts[0]: \"realnameResult\""},
        {R"({"accounts": [{"account": "a"}, {"account": "b", "tokenTtl": 0}]})", "accounts[1]: \"tokenTtl\""},
    };
    for (const auto& c : bad) {
        try {
            AccountBook::Parse(json::parse(c.document));
            // Reached only when Parse accepts a bad document. An exception of another type isn't
            // caught here and fails the test by itself.
            ADD_FAILURE() << c.document;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// The routes differ in what they demand: the code login wants app id and device, the limit check
// app id and bearer, the heartbeat device and bearer, and the work order only a bearer. A missing
// app id or device answers 400, a bad bearer 401.
TEST_F(AccountServer, FlagsOfTheRoutesAreChecked) {
    Start();
    const std::string token = CodeLogin("13800138000", "123456")["access_token"];
    // A missing and a forged bearer must both give this same body, so the answer doesn't tell them
    // apart.
    const json expired = {{"code", 401}, {"message", "登录令牌已过期"}};
    struct Case {
        const char* what;
        std::string path;
        bool app, device;
        std::string token;
        int status;
    } cases[] = {
        {"login without app id", "/v1/account/login_by_chk_code", false, true, "", 400},
        {"login without device", "/v1/account/login_by_chk_code", true, false, "", 400},
        {"limit check without bearer", "/v1/native/verify_limits", true, false, "", 401},
        {"limit check with a forged bearer", "/v1/native/verify_limits", true, false,
         SdkJwt("x").Sign({{"sub", "100001"}, {"exp", now + 100}}), 401},
        {"heartbeat without device", "/v1/native/heartbeat", false, false, token, 400},
        {"heartbeat", "/v1/native/heartbeat", false, true, token, 200},
        {"limit check", "/v1/native/verify_limits", true, false, token, 200},
        {"work order", "/v1/native/token_2_work_order", false, false, token, 200},
    };
    for (const auto& c : cases) {
        // One set of parameters serves all rows. It has the fields a login needs, so a 400 there
        // comes from the missing app id or device.
        json params = {{"account", "13800138000"}, {"chk_code", "123456"}, {"quick_login", false}};
        auto answer = Send("POST", c.path, params, c.token, c.app, c.device);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        if (c.status == 401) {
            EXPECT_EQ(answer.body, expired) << c.what;
        }
    }
    // An app the server does not know, with matching header.
    httplib::Client client("127.0.0.1", server->Port());
    // Send would put in the known app id, so this request is built by hand. Header and body agree
    // on 9, which leaves the unknown app as the only reason to refuse, with 404 and not 400.
    auto unknown = client.Post("/v1/account/login_by_chk_code", {{"app_id", "9"}},
                               R"({"app_id":"9","device_id":"d","device_name":"n","account":"1","chk_code":"123456"})",
                               "application/json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(AccountServer, CodeLoginMakesACertifiedAdultAndTheTokenCarriesItsClaims) {
    Start();
    auto login = CodeLogin("13800138000", "123456");
    EXPECT_EQ(login["is_register"], true);
    EXPECT_EQ(login["bind_account"], false);
    const json claims = Claims(login["access_token"]);
    // The subject of the token is the same user id that the endpoints keep for the phone number.
    EXPECT_EQ(claims["sub"], *endpoints->UserIdOf("13800138000"));
    EXPECT_EQ(claims["login_category"], 9);
    EXPECT_EQ(claims["exp"], now + 7200);
    EXPECT_EQ(login["expires_in"], 7200);

    // With quick_login true and no limit on the account, the answer carries an oauth_access_token.
    // The book's limits test asks with false and gets an empty one. A ret_code of 1 means that
    // nothing restricts the account.
    auto limits = Post("/v1/native/verify_limits", {{"quick_login", true}}, login["access_token"]);
    ASSERT_EQ(limits.status, 200);
    EXPECT_EQ(limits.body["ret_code"], 1);
    EXPECT_FALSE(limits.body["oauth_access_token"].get<std::string>().empty());
    EXPECT_EQ(limits.body["nppa_status"], 1);
    EXPECT_EQ(limits.body["adult"], true);
    EXPECT_EQ(limits.body["account"], "13800138000");

    // The same account again is the same user, no longer new.
    EXPECT_EQ(CodeLogin("13800138000", "123456")["is_register"], false);
    // The profile route needs only the bearer, so app id and device are left out.
    auto profile = Send("GET", "/v1/native/profile", json::object(), login["access_token"], false, false);
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body["user_id"], claims["sub"]);
}

TEST_F(AccountServer, SentCodesServeOnceForFiveMinutesAndFiveTries) {
    AccountBook book;
    book.smsCode = "";  // only sent codes
    Start(book);
    const std::string account = "13700000000";
    auto login = [&](const std::string& code) {
        return Post("/v1/account/login_by_chk_code", {{"account", account}, {"chk_code", code}}).status;
    };
    // Gives a code sure to differ from the sent one: 000000, unless that was the sent code, then
    // 111111.
    auto wrong = [&](const std::string& code) {
        return code == "000000" ? std::string("111111") : std::string("000000");
    };

    std::string code = SendCode(account, 1);
    ASSERT_EQ(code.size(), 6u);
    auto bad = Post("/v1/account/login_by_chk_code", {{"account", account}, {"chk_code", wrong(code)}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body, (json{{"code", 30002}, {"message", "验证码错误或已过期"}}));
    // Three more wrong tries make four with the one above, so the right code comes as the fifth
    // and last permitted try.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login(wrong(code)), 400);
    EXPECT_EQ(login(code), 200) << "the fifth try still counts";
    EXPECT_EQ(login(code), 400) << "used up";

    // A new code starts with a fresh count of tries. After five wrong ones even the right code is
    // refused, as it would be the sixth.
    code = SendCode(account, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login(wrong(code)), 400);
    EXPECT_EQ(login(code), 400) << "five wrong tries end it";

    code = SendCode(account, 1);
    // Moves the clock by exactly the lifetime, so a code is already expired at the end of its last
    // second.
    now += AccountEndpoints::kCodeLifetimeSeconds;
    EXPECT_EQ(login(code), 400) << "expired";

    // A code is tied to the purpose it was sent for: action 2 doesn't open a login, which takes
    // action 1.
    code = SendCode(account, 2);  // a sign-up code is no login code
    EXPECT_EQ(login(code), 400);
}

// The first number comes round again in third place, which shows that neither a login nor another
// account uses the scripted code up. A code in the book also replaces the default, so 123456 is
// refused at the end.
TEST_F(AccountServer, TheScriptedCodeWorksForAnyAccountWithoutASendAndIsNotUsedUp) {
    AccountBook book;
    book.smsCode = "246810";
    Start(book);
    for (const char* account : {"13800000001", "13800000002", "13800000001"})
        EXPECT_EQ(Post("/v1/account/login_by_chk_code", {{"account", account}, {"chk_code", "246810"}}).status, 200)
            << account;
    EXPECT_EQ(Post("/v1/account/login_by_chk_code", {{"account", "13800000001"}, {"chk_code", "123456"}}).status, 400);
}

TEST_F(AccountServer, CodePurposesBeforeALoginNeedNoTokenTheOthersDo) {
    Start();
    const std::string token = CodeLogin("13800138000", "123456")["access_token"];
    for (int action : {1, 2, 12, 18}) {
        auto answer =
            Post("/v1/common/create_code", {{"account", "13600000000"}, {"code_action", action}, {"code_category", 1}});
        EXPECT_EQ(answer.status, 200) << action;
    }
    for (int action : {13, 17, 22}) {
        auto answer =
            Post("/v1/common/create_code", {{"account", "13600000000"}, {"code_action", action}, {"code_category", 1}});
        EXPECT_EQ(answer.status, 401) << action;
    }
    // An unknown purpose answers 400 even without a token, not the 401 of the purposes that need a
    // login.
    EXPECT_EQ(Post("/v1/common/create_code", {{"account", "1"}, {"code_action", 5}, {"code_category", 1}}).status, 400);
    // No account: the code goes to the logged-in account.
    const std::string code = SendCode("", 22, token);
    // Checking a code takes the account, purpose and category it was sent for. Naming 13800138000
    // here proves that the send without an account reached the token's own number.
    EXPECT_EQ(Post("/v1/common/verify_code",
                   {{"account", "13800138000"}, {"chk_code", code}, {"code_action", 22}, {"code_category", 1}}, token)
                  .status,
              200);
}

TEST_F(AccountServer, RefreshTokensRotateAndTheCategoryFormReissuesTheCategory) {
    Start();
    auto login = CodeLogin("13800138000", "123456");
    const std::string first = login["refresh_token"];
    // The grant form names the client and grant type. It gives a new refresh token, keeps the
    // login category 9, and makes the token it was given useless, as the repeat below shows.
    auto grant = Post("/v1/account/refresh_token",
                      {{"client_id", kApp}, {"grant_type", "refresh_token"}, {"refresh_token", first}});
    ASSERT_EQ(grant.status, 200) << grant.body;
    EXPECT_NE(grant.body["refresh_token"], first);
    EXPECT_EQ(Claims(grant.body["access_token"])["login_category"], 9);

    auto again = Post("/v1/account/refresh_token",
                      {{"client_id", kApp}, {"grant_type", "refresh_token"}, {"refresh_token", first}});
    EXPECT_EQ(again.status, 401);
    EXPECT_EQ(again.body["code"], 401);

    // This form has no grant_type and names a login category instead, which the new access token
    // then carries. It must use the newest refresh token, because the first one was spent by the
    // grant.
    auto category = Post("/v1/account/refresh_token",
                         {{"login_category", 6}, {"refresh_token", grant.body["refresh_token"]}, {"oauth_name", "n"}});
    ASSERT_EQ(category.status, 200);
    EXPECT_EQ(Claims(category.body["access_token"])["login_category"], 6);

    // The refresh token is still unused, so the 404 can only come from the client id.
    auto unknownApp =
        Post("/v1/account/refresh_token",
             {{"client_id", "9"}, {"grant_type", "refresh_token"}, {"refresh_token", category.body["refresh_token"]}});
    EXPECT_EQ(unknownApp.status, 404);
}

TEST_F(AccountServer, AnExpiredAccessTokenIs401UntilRefreshed) {
    AccountBook book;
    book.accounts.push_back({.account = "13800138000", .tokenTtl = 60});
    Start(book);
    auto login = CodeLogin("13800138000", "123456");
    EXPECT_EQ(login["expires_in"], 60);
    EXPECT_EQ(endpoints->UserOfToken(login["access_token"]), endpoints->UserIdOf("13800138000"));
    // The token was issued with 60 seconds to live, so exp equals the new time and the token is
    // refused from this second on.
    now += 60;
    EXPECT_FALSE(endpoints->UserOfToken(login["access_token"]));
    EXPECT_EQ(Post("/v1/native/verify_limits", {{"quick_login", true}}, login["access_token"]).status, 401);
    // The refresh token outlives the access token. The new access token counts its lifetime from
    // the moved clock and is accepted again.
    auto grant =
        Post("/v1/account/refresh_token",
             {{"client_id", kApp}, {"grant_type", "refresh_token"}, {"refresh_token", login["refresh_token"]}});
    ASSERT_EQ(grant.status, 200);
    EXPECT_EQ(Post("/v1/native/verify_limits", {{"quick_login", true}}, grant.body["access_token"]).status, 200);
}

TEST_F(AccountServer, LimitsOfTheBookAndTheDeletionCooldown) {
    AccountBook book;
    book.accounts.push_back({.account = "13000000000", .limit = 1000});
    book.accounts.push_back({.account = "13000000001", .limit = 2004, .unblockedAt = -1});
    book.accounts.push_back({.account = "13000000002", .limit = 2002, .deadline = 1'700'100'000});
    // A code with no meaning of its own to the tests: the book's limit must reach the client
    // unchanged, whatever its number.
    book.accounts.push_back({.account = "13000000003", .limit = 12345});
    Start(book);
    struct Case {
        const char* account;
        int retCode;
        std::int64_t unblockedAt, deadline;
    } cases[] = {{"13000000000", 1000, 0, 0},
                 {"13000000001", 2004, -1, 0},
                 {"13000000002", 2002, 0, 1'700'100'000},
                 {"13000000003", 12345, 0, 0}};
    for (const auto& c : cases) {
        auto limits =
            Post("/v1/native/verify_limits", {{"quick_login", false}}, CodeLogin(c.account, "123456")["access_token"]);
        EXPECT_EQ(limits.body["ret_code"], c.retCode) << c.account;
        // Empty in every row, since quick_login is false here.
        EXPECT_EQ(limits.body["oauth_access_token"], "") << c.account;
        EXPECT_EQ(limits.body["unblocked_at"], c.unblockedAt) << c.account;
        EXPECT_EQ(limits.body["deadline"], c.deadline) << c.account;
    }
    // Revoking ends the cooldown.
    const std::string cooled = CodeLogin("13000000002", "123456")["access_token"];
    // Revoking changes the state of the account, not the token: the same token reports 2002 before
    // this call and 1 after it.
    EXPECT_EQ(Post("/v1/native/recall_delete", json::object(), cooled).status, 200);
    EXPECT_EQ(Post("/v1/native/verify_limits", {{"quick_login", false}}, cooled).body["ret_code"], 1);

    // Deleting needs a deletion code for the account's own number, then starts the cooldown.
    const std::string token = CodeLogin("13800138000", "123456")["access_token"];
    const std::string code = SendCode("", 17, token);
    // Goes out with its parameters in the query. The code was sent with action 17, the purpose for
    // deletion, and the device fields are left out because the route doesn't ask for them.
    auto deleted =
        Send("DELETE", "/v1/pc/permanently_delete", {{"chk_code", code}, {"code_category", 1}}, token, true, false);
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(deleted.body["deadline"], now + AccountEndpoints::kCooldownSeconds);
    // The token still works after the deletion, which only starts the cooldown. The client needs
    // that to show the limit or to revoke.
    auto limits = Post("/v1/native/verify_limits", {{"quick_login", false}}, token);
    EXPECT_EQ(limits.body["ret_code"], 2002);
    EXPECT_EQ(limits.body["delete_flag"], true);
}

TEST_F(AccountServer, PasswordSignupAndResetTravelAsMd5) {
    AccountBook book;
    book.accounts.push_back({.account = "13100000000", .password = "secret"});
    Start(book);
    // Sends what the client sends, the MD5 of the password in hex. The book holds the clear
    // password, so the server has to hash its own side before comparing.
    auto login = [&](const std::string& account, const std::string& password) {
        return Post("/v1/account/login_by_password", {{"account", account}, {"password", devserver::Md5Hex(password)}});
    };
    EXPECT_EQ(login("13100000000", "secret").status, 200);
    auto wrong = login("13100000000", "secret2");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.body["code"], AccountEndpoints::kWrongPassword);
    EXPECT_EQ(Post("/v1/account/login_by_password", {{"account", "13100000000"}, {"password", "secret"}}).status, 400)
        << "a clear password is not its MD5";

    auto signup = Post("/v1/account/signup",
                       {{"account", "13200000000"}, {"password", devserver::Md5Hex("pw")}, {"chk_code", "123456"}});
    ASSERT_EQ(signup.status, 200);
    EXPECT_EQ(signup.body["is_register"], true);
    // The second sign-up is refused even with a valid code, because the number already has an
    // account.
    EXPECT_EQ(Post("/v1/account/signup",
                   {{"account", "13200000000"}, {"password", devserver::Md5Hex("x")}, {"chk_code", "123456"}})
                  .body["code"],
              AccountEndpoints::kAccountExists);
    // Needs no bearer: the code sent to the number proves who asks. Afterwards the old password
    // must fail and the new one work.
    EXPECT_EQ(Post("/v1/account/change_password", {{"account", "13200000000"},
                                                   {"chk_code", "123456"},
                                                   {"code_category", 1},
                                                   {"password", devserver::Md5Hex("new")}})
                  .status,
              200);
    EXPECT_EQ(login("13200000000", "pw").status, 400);
    EXPECT_EQ(login("13200000000", "new").status, 200);
}

TEST_F(AccountServer, GuestsProvidersAndCarrierTokensLogInBindAndUnbind) {
    Start();
    auto guest = Post("/v2/account/login_by_guest", {{"guest_id", "g-1"}, {"channel", "android"}});
    ASSERT_EQ(guest.status, 200);
    EXPECT_EQ(Claims(guest.body["access_token"])["login_category"], 5);
    // The same guest id gives the same user again, so a guest keeps its account between logins.
    EXPECT_EQ(Claims(Post("/v2/account/login_by_guest", {{"guest_id", "g-1"}, {"channel", "android"}})
                         .body["access_token"])["sub"],
              Claims(guest.body["access_token"])["sub"]);
    auto invalid = Post("/v2/account/login_by_guest", {{"guest_id", ""}, {"channel", "android"}});
    EXPECT_EQ(invalid.body["code"], AccountEndpoints::kGuestInvalid);

    // The guest binds WeChat: a WeChat login with that identity is the guest's user, no longer a guest.
    const std::string token = guest.body["access_token"];
    // Binding adds the identity to the user of the token. The token itself stays valid and is used
    // below for the list, the profile and the unbinding.
    EXPECT_EQ(Post("/v2/account/bind_wechat", {{"code", "wx-identity"}}, token).status, 200);
    auto wechat = Post("/v2/account/login_by_wechat", {{"code", "wx-identity"}});
    EXPECT_EQ(Claims(wechat.body["access_token"])["sub"], Claims(token)["sub"]);
    EXPECT_EQ(Claims(wechat.body["access_token"])["login_category"], 7);
    auto oauth =
        Send("GET", "/v2/account/oauth", {{"device_category", "android"}, {"mainland", true}}, token, true, false);
    ASSERT_EQ(oauth.status, 200);
    ASSERT_EQ(oauth.body["oauth_items"].size(), 1u);
    EXPECT_EQ(oauth.body["oauth_items"][0]["category"], 7);
    EXPECT_EQ(Send("GET", "/v1/native/profile", json::object(), token, false, false).body["guest"], false);

    // A second user cannot take the identity.
    const std::string other = CodeLogin("13800138000", "123456")["access_token"];
    // The identity already belongs to the former guest, and a bind must not move it to another
    // user.
    EXPECT_EQ(Post("/v2/account/bind_wechat", {{"code", "wx-identity"}}, other).body["code"],
              AccountEndpoints::kBoundElsewhere);

    // Unbinding goes by the item's id from the list, not by its category. The second call finds
    // nothing left to remove and must say so.
    EXPECT_EQ(Post("/v2/account/unbind_oauth", {{"id", oauth.body["oauth_items"][0]["id"]}}, token).status, 200);
    EXPECT_EQ(Post("/v2/account/unbind_oauth", {{"id", oauth.body["oauth_items"][0]["id"]}}, token).body["code"],
              AccountEndpoints::kNoSuchBind);
    // Once unbound, the identity no longer leads to the former guest, so logging in with it gives
    // another user.
    EXPECT_NE(Claims(Post("/v2/account/login_by_wechat", {{"code", "wx-identity"}}).body["access_token"])["sub"],
              Claims(token)["sub"]);

    // The part after "onetap:" is the phone number. The login reaches the user that the code login
    // made for that number, and only the category in the token differs: 13 instead of 9. A token
    // without the prefix is refused.
    auto oneTap = Post("/v3/account/login_by_one_tap", {{"access_token", "onetap:13800138000"}});
    ASSERT_EQ(oneTap.status, 200);
    EXPECT_EQ(Claims(oneTap.body["access_token"])["sub"], Claims(other)["sub"]);
    EXPECT_EQ(Claims(oneTap.body["access_token"])["login_category"], 13);
    EXPECT_EQ(Post("/v3/account/login_by_one_tap", {{"access_token", "x"}}).body["code"],
              AccountEndpoints::kBadCarrierToken);
}

// A mini-game code names one player per platform; the accounts file scripts one by "wechat:<code>".
TEST_F(AccountServer, MiniGameCodesLogInTheirOwnPlayerAndTheCooldownIsRevoked) {
    AccountBook book;
    book.accounts.push_back({.account = "wechat:cooling", .limit = 2008});
    Start(book);
    // The order of the rows matters: the second repeats the first and so is no longer new. The
    // last is not new even at its first login, because the book already holds that player.
    struct Case {
        const char* path;
        const char* code;
        int category;
        bool isRegister;
    } cases[] = {
        {"/v3/account/login_by_wechat", "wx-1", 7, true},
        {"/v3/account/login_by_wechat", "wx-1", 7, false},
        {"/v3/account/login_by_douyin", "wx-1", 14, true},  // another platform: another player
        {"/v3/account/login_by_wechat", "cooling", 7, false},
    };
    std::vector<std::string> subs;
    for (const auto& c : cases) {
        auto login = Post(c.path, {{"code", c.code}});
        ASSERT_EQ(login.status, 200) << c.path << " " << c.code << ": " << login.body;
        EXPECT_EQ(login.body["is_register"], c.isRegister) << c.path << " " << c.code;
        EXPECT_FALSE(login.body["refresh_token"].get<std::string>().empty());
        EXPECT_EQ(login.body["expires_in"], 7200);
        EXPECT_EQ(Claims(login.body["access_token"])["login_category"], c.category);
        subs.push_back(Claims(login.body["access_token"])["sub"]);
    }
    // The indexes follow the rows: 0 and 1 are the same code on one platform, 2 the same code on
    // another, and 3 the player from the book.
    EXPECT_EQ(subs[0], subs[1]);
    EXPECT_NE(subs[0], subs[2]);
    EXPECT_EQ(subs[3], *endpoints->UserIdOf("wechat:cooling"));
    EXPECT_EQ(Post("/v3/account/login_by_wechat", {{"code", ""}}).status, 400);
    EXPECT_EQ(Send("POST", "/v3/account/login_by_douyin", {{"code", "x"}}, "", true, false).status, 400);

    // The scripted player is in its cooldown until it revokes it; a mini-game player has no bind items.
    const std::string token = Post("/v3/account/login_by_wechat", {{"code", "cooling"}}).body["access_token"];
    // The limit wins over quick_login: the player is reported as cooling down until recall_delete,
    // and only then gets ret_code 1 and an oauth_access_token.
    auto limits = Post("/v1/native/verify_limits", {{"quick_login", true}}, token);
    EXPECT_EQ(limits.body["ret_code"], 2008);
    EXPECT_EQ(limits.body["ret_message"], "账号处于注销冷静期");
    EXPECT_EQ(Post("/v1/native/recall_delete", json::object(), token).status, 200);
    limits = Post("/v1/native/verify_limits", {{"quick_login", true}}, token);
    EXPECT_EQ(limits.body["ret_code"], 1);
    EXPECT_EQ(limits.body["ret_message"], "");
    EXPECT_FALSE(limits.body["oauth_access_token"].get<std::string>().empty());
    auto oauth =
        Send("GET", "/v2/account/oauth", {{"device_category", "android"}, {"mainland", true}}, token, true, false);
    EXPECT_TRUE(oauth.body["oauth_items"].empty()) << oauth.body;
}

// A guest is found in the book by its bare guest id, with no prefix as for mini-game players. The
// flag makes its login answer with a bind code, which the client exchanges together with a phone
// number and a text message code.
TEST_F(AccountServer, ALoginThatMustBindAPhoneFinishesThroughTheBindCode) {
    AccountBook book;
    book.accounts.push_back({.account = "guest-7", .guest = true, .bindAccount = true});
    Start(book);
    auto login = Post("/v2/account/login_by_guest", {{"guest_id", "guest-7"}, {"channel", "android"}});
    ASSERT_EQ(login.body["bind_account"], true);
    const std::string bindCode = login.body["bind_account_code"];
    // Sends no bearer; the bind code tells the server which login is being finished. The resulting
    // token belongs to the phone number's user, and the bind code can't be used a second time.
    auto bound = Post("/v2/account/third_party_bind_account",
                      {{"account", "13500000000"}, {"bind_account_code", bindCode}, {"chk_code", "123456"}});
    ASSERT_EQ(bound.status, 200) << bound.body;
    EXPECT_EQ(bound.body["bind_account"], false);
    EXPECT_EQ(Claims(bound.body["access_token"])["sub"], *endpoints->UserIdOf("13500000000"));
    EXPECT_EQ(Post("/v2/account/third_party_bind_account",
                   {{"account", "13500000000"}, {"bind_account_code", bindCode}, {"chk_code", "123456"}})
                  .body["code"],
              AccountEndpoints::kBadBindCode);
}

TEST_F(AccountServer, ASandboxLoginGivesALongLivedTokenOfItsOwnUser) {
    Start();
    auto login = Post("/v1/sandbox_account/login", {{"sandbox_account", "tester"}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.body["sandbox_account"], "tester");
    EXPECT_EQ(login.body["sandbox_account_category"], "inner");
    const std::string token = login.body["token"];
    EXPECT_EQ(Claims(token)["sub"], login.body["user_id"]);
    // The expiry lies more than 365 days ahead, over 31,536,000 seconds, against 7200 for an
    // ordinary login.
    EXPECT_GT(Claims(token)["exp"].get<std::int64_t>(), now + 365LL * 24 * 3600);
    EXPECT_EQ(Post("/v1/sandbox_account/login", {{"sandbox_account", "tester"}}).body["user_id"],
              login.body["user_id"]);
    // The sandbox token works as a bearer on an ordinary route.
    EXPECT_EQ(Send("GET", "/v1/native/profile", json::object(), token, false, false).status, 200);
    EXPECT_EQ(Post("/v1/sandbox_account/login", {{"sandbox_account", ""}}).status, 400);
}

// The clock stands at 2023-11-14 22:13:20 UTC. Someone born on 2005-11-14 is therefore 18 that
// day, and someone born on 2005-11-15 is not. In UTC+8 it is already the 15th, so the expected
// answers depend on which day the server takes as today.
TEST_F(AccountServer, IdentityEntriesAreCheckedAndDecideAdultByBirthDate) {
    AccountBook book;
    book.accounts.push_back({.account = "13100000000", .nppaStatus = 3, .adult = false, .remainTime = 1800});
    book.accounts.push_back(
        {.account = "13100000001", .nppaStatus = 3, .adult = false, .remainTime = 0, .realnameWaiting = true});
    Start(book);
    // Rows share the state of their account, so their order counts: the first sets the remaining
    // time to -1, and the third finds it there. The last digit of an id is a checksum: the first
    // 17 digits of 110101199003074514 give a weighted sum of 206, which is 8 modulo 11 and stands
    // for 4. The id with 30 February has a correct check digit, so only its date can refuse it.
    struct Case {
        const char* account;
        const char* id;
        const char* name;
        int status;  // HTTP
        int nppa;
        bool adult;
        std::int64_t remain;
    } cases[] = {
        {"13100000000", "110101199003074514", "测试用户", 200, 1, true, -1},
        {"13100000000", "110101200511140018", "测试用户", 200, 1, true, -1},   // 18 on the day
        {"13100000000", "110101200511150013", "测试用户", 200, 1, false, -1},  // a day short (the adult's -1 stays)
        {"13100000001", "110101201001010023", "测试用户", 200, 2, false, 0},
        {"13100000000", "110101199003074515", "测试用户", 400, 0, false, 0},   // wrong check digit
        {"13100000000", "11010119900307451", "测试用户", 400, 0, false, 0},    // 17 characters
        {"13100000000", "1101011990030745140", "测试用户", 400, 0, false, 0},  // 19 characters
        {"13100000000", "110101199002300014", "测试用户", 400, 0, false, 0},   // 30 February
        {"13100000000", "110101199003074514", "", 400, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.id);
        const std::string token = CodeLogin(c.account, "123456")["access_token"];
        auto answer = Post("/v1/native/fill_identity_auth", {{"id_number", c.id}, {"name", c.name}}, token);
        ASSERT_EQ(answer.status, c.status);
        // A refused entry answers with an error body, so there is no identity result to compare.
        if (c.status != 200) continue;
        EXPECT_EQ(answer.body, (json{{"nppa_status", c.nppa}, {"adult", c.adult}, {"remain_time", c.remain}}));
        // The query must return what the fill has just answered, which shows that the result was
        // stored.
        EXPECT_EQ(Post("/v1/native/query_identity_auth", json::object(), token).body, answer.body);
    }
    // A minor keeps the scripted play time.
    AccountBook minor;
    minor.accounts.push_back({.account = "13100000002", .nppaStatus = 3, .adult = false, .remainTime = 1800});
    // The running server is stopped first, because Start replaces the endpoints that its threads
    // use. The new server knows only the new book, so the play time of 1800 is untouched by the
    // rows above.
    server->Stop();
    Start(minor);
    const std::string token = CodeLogin("13100000002", "123456")["access_token"];
    EXPECT_EQ(Post("/v1/native/fill_identity_auth", {{"id_number", "110101201001010023"}, {"name", "小明"}}, token)
                  .body["remain_time"],
              1800);
    EXPECT_EQ(Post("/v1/native/query_identity_auth", json::object()).status, 401);
    auto limits = Post("/v1/native/verify_limits", {{"quick_login", false}}, token).body;
    EXPECT_EQ(limits["nppa_status"], 1);
    // The client expects these keys to be there even when they have nothing to tell.
    for (const char* key : {"ret_message", "union_id", "open_id"}) EXPECT_TRUE(limits.contains(key)) << key;
}

TEST_F(AccountServer, TheAccessLogHasMethodPathAndStatusButNoQueryOrBody) {
    Start();
    CodeLogin("13800138000", "123456");
    // Puts the secret in the query and sends no bearer, so the request is logged with 401 and its
    // path must end before the question mark.
    Send("GET", "/v1/native/profile", {{"secret", "x"}}, "", false, false);
    std::lock_guard lock(mutex);
    EXPECT_EQ(accessLines,
              (std::vector<std::string>{"POST /v1/account/login_by_chk_code 200", "GET /v1/native/profile 401"}));
}

// The account apps list category 9 first and 15 second until a book brings its own items.
TEST(AccountApps, TheAccountAppsHavePhoneAndPasswordOnAndTheBookReplacesThem) {
    auto apps = devserver::SdkAppTable::WithDemoApp();
    for (const char* appId : devserver::kAccountAppIds) {
        auto app = apps->Find(appId);
        ASSERT_TRUE(app) << appId;
        EXPECT_EQ(app->initInfo["app_auth_item"][0]["category"], 9);
        EXPECT_EQ(app->initInfo["app_auth_item"][1]["category"], 15);
    }
    devserver::AccountSettings settings;
    settings.apps = apps;
    settings.book.authItems = json::array({{{"category", 13}, {"enable", true}}});
    // Constructing the endpoints is what writes the book's items into the table. The settings hold
    // a pointer to the same table as apps, so the change is visible through it. It reaches the
    // account app 1001 but not the demo app.
    AccountEndpoints endpoints(settings);
    EXPECT_EQ(apps->Find("1001")->initInfo["app_auth_item"], *settings.book.authItems);
    EXPECT_NE(apps->Find(devserver::SdkAppTable::kDemoAppId)->initInfo["app_auth_item"], *settings.book.authItems);
}

}  // namespace
