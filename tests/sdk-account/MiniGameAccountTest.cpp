/*
 * Plays the mini-game login, cooldown revocation, token refresh and logout against a recorded
 * network, with the server's answers supplied by hand. A test usually stores a token, starts the
 * modules, calls the SDK, then replies to or fails the pending request by its path and compares
 * the callbacks, the log and the stored token. The SDK object and the data storage are reached
 * through statics, so state would leak between cases without the resets. The last tests need no
 * login: they compare request fields, error conversion and JSON models directly.
 */
#include "AccountFixture.h"

#include "DataStorage/TolvaDataStorage.h"
#include "InvalidOperationError.h"
#include "MiniGameAccount/CoreBridgeImpl.h"
#include "MiniGameAccount/MiniGameRequests.h"
#include "MiniGameAccount/RevokeFreezeTimeHelper.h"
#include "MiniGameAccount/TolvaMiniGameSdk.h"
#include "ModuleRegister/ModuleRegister.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zantrel::test {
namespace {

using MiniGameSdk::AccountError;
using MiniGameSdk::AccountErrorExtensions;
using MiniGameSdk::CoreBridgeImpl;
using MiniGameSdk::InnerAccessToken;
using MiniGameSdk::InnerAccount;
using MiniGameSdk::LoginCallable;
using MiniGameSdk::RevokeFreezeTimeHelper;
using MiniGameSdk::TolvaMiniGameSdk;

// Replies, failures and counts are addressed by these paths, so they must match the paths the
// request classes report.
constexpr const char* kVerify = "/native/verify_limits";
constexpr const char* kRecall = "/native/recall_delete";
constexpr const char* kRefresh = "/account/refresh_token";

// What the game heard of one login, in order.
struct Outcome {
    // One string per callback, so comparing the whole vector checks order, number and absence
    // together: an unexpected second failure breaks the comparison just as a missing one does.
    std::vector<std::string> events;
    // Empty until a freeze callback arrives. Holding the handle here lets a test use it after that
    // callback has returned.
    std::shared_ptr<RevokeFreezeTimeHelper> helper;

    // The lambdas capture this, so the Outcome must stay alive and in place until the last reply
    // that can reach the callable. Passing false leaves OnFreezeTimeAction unset, which is how a
    // game without a cooldown handler looks.
    LoginCallable Callable(bool withFreezeAction = true) {
        LoginCallable callable(
            [this](const MiniGameSdk::AccessToken& token, const MiniGameSdk::UserProfile& profile) {
                events.push_back("success " + token.Value + " " + profile.UID);
            },
            [this](const AccountError& error) {
                events.push_back("fail " + std::to_string(error.Code()) + " " + error.Message());
            });
        if (withFreezeAction)
            callable.OnFreezeTimeAction = [this](std::shared_ptr<RevokeFreezeTimeHelper> h) {
                events.push_back("freeze " + h->Message);
                helper = std::move(h);
            };
        return callable;
    }
};

// Body of a limit check answer. Just the code, the message and the OAuth token vary: the token is
// filled for code 1 and empty otherwise, so Limit(1) ends as the event "success oauth-1 42", where
// 42 is the user_id.
runtime::Json Limit(int code, const std::string& message = "") {
    return {{"ret_code", code},   {"ret_message", message},  {"oauth_access_token", code == 1 ? "oauth-1" : ""},
            {"expires_in", 7200}, {"union_id", "un-1"},      {"open_id", "op-1"},
            {"user_id", "42"},    {"display_name", "玩家42"}};
}

class MiniGameAccountTest : public AccountTest {
protected:
    // The base fixture goes first because the log, network and config used here belong to it. The
    // reset drops whatever an earlier test left in the static SDK, and debug logging is switched
    // on so that the checks for leaked tokens also see the debug lines.
    void SetUp() override {
        AccountTest::SetUp();
        TolvaMiniGameSdk::Reset();
        TolvaMiniGameSdk::SetDebugLog(true);
    }
    // Reverse order of SetUp: the SDK is reset while the fixture it works with still exists.
    void TearDown() override {
        TolvaMiniGameSdk::Reset();
        AccountTest::TearDown();
    }

    // Kept out of SetUp because the moment matters: tests put a token into storage before it, and
    // one test calls Login before it to see the exception.
    static void Start() { ModuleRegister::Service().Setup(); }

    // The refresh token is derived from the value, so storing "old" makes a later refresh send
    // "refresh-old". The quick flag is left alone, as it is not part of the stored form.
    static void StoreToken(const std::string& value) {
        InnerAccessToken token;
        token.TokenValue = value;
        token.RefreshToken = "refresh-" + value;
        token.ExpiresIn = 7200;
        TolvaDataStorage::Service()->Set(InnerAccount::InnerTokenStorageKey, token);
    }
    // A missing entry yields a default token, so "" means dropped or not stored.
    static std::string StoredToken() {
        return TolvaDataStorage::Service()
            ->Get<InnerAccessToken>(InnerAccount::InnerTokenStorageKey, InnerAccessToken())
            .TokenValue;
    }

    // n counts the requests of all paths since sent was last cleared, not those of one path. A
    // request without the header gives "", while an index past the end throws.
    std::string Bearer(std::size_t n) const {
        auto headers = network_->sent.at(n).request->Headers();
        return headers.contains("Authorization") ? headers.at("Authorization") : "";
    }

    bool Logged(const std::string& text) const { return log_->Contains(text); }
    // Searches for a substring anywhere in a line, which suits the negative checks: a token must
    // not show up even in the middle of a longer message.
    bool AnyLineHolds(const std::string& text) const {
        for (const auto& line : log_->messages())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Reads the raw bytes of the regular files below the data folder, so a hit means the text was
    // written there in plain form.
    bool AnyFileHolds(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder_)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str().find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(MiniGameAccountTest, TheLimitCheckOfAStoredTokenDecidesTheOutcome) {
    // Codes 0 and 9999 have no meaning of their own: they share the log line of 2006, but the game
    // still receives the original number, as in "fail 9999 受限". Code 2008 is not a failure event;
    // it goes to the freeze action, or nowhere if there is none.
    struct Case {
        int retCode;
        bool freezeAction;
        std::vector<std::string> events;
        const char* logLine;
    } cases[] = {
        {1, true, {"success oauth-1 42"}, "账号登录成功"},
        {2005, true, {"fail 2005 受限"}, "账号登录失败，当前 IP 被限制登录"},
        {2006, true, {"fail 2006 受限"}, "账号登录失败，账号被限制登录"},
        {2007, true, {"fail 2007 受限"}, "账号登录失败，该账号已被封停"},
        {0, true, {"fail 0 受限"}, "账号登录失败，账号被限制登录"},
        {9999, true, {"fail 9999 受限"}, "账号登录失败，账号被限制登录"},
        {2008, true, {"freeze 受限"}, "该账号处在注销冷静期, 转交外部处理"},
        {2008, false, {}, "该账号处在注销冷静期, 转交外部处理"},  // nobody to hand it to: nothing
    };
    // Stored once for all the cases: no answer in the table removes it, which the check after the
    // loop confirms.
    StoreToken("stored-1");
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retCode);
        TolvaMiniGameSdk::Reset();  // a fresh module reads the stored token again
        TolvaMiniGameSdk::SetDebugLog(true);
        log_->Clear();
        // Makes index 0 the request of the current case in the checks below.
        network_->sent.clear();
        int logins = 0;
        // Subscribed after the reset, since the handler has to sit on the account this case uses,
        // and before Login so that the event cannot be missed.
        TolvaMiniGameSdk::Account()->OnLoginEvent().Add([&] { ++logins; });
        Outcome outcome;
        TolvaMiniGameSdk::Login(outcome.Callable(c.freezeAction));
        ASSERT_EQ(network_->Paths(), std::vector<std::string>{kVerify});
        // The player's own token in the header: the transport's bearer (another module's) stays off.
        EXPECT_EQ(Bearer(0), "Bearer stored-1");
        EXPECT_FALSE(network_->sent[0].request->HasToken());
        EXPECT_TRUE(network_->sent[0].request->DeviceInfo());
        // The token came from storage, so the check is the quick one. The flag is not saved with
        // the token, hence it has to be set when the token is loaded.
        EXPECT_EQ(network_->Params(0)["quick_login"], true);
        network_->Reply(kVerify, Limit(c.retCode, c.retCode == 1 ? "" : "受限"));
        EXPECT_EQ(outcome.events, c.events);
        EXPECT_TRUE(log_->Contains(c.logLine, c.retCode == 1 ? engine::LogType::Log : engine::LogType::Error));
        EXPECT_EQ(logins, c.retCode == 1 ? 1 : 0);
        // A profile exists after success alone; the cooldown leaves none, even when the game was
        // handed the helper.
        auto profile = TolvaMiniGameSdk::Account()->Profile();
        if (c.retCode == 1) {
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile->UserID(), "42");
            EXPECT_EQ(profile->UserName(), "玩家42");
            EXPECT_EQ(profile->LoginOptionName(), "");
            EXPECT_FALSE(profile->IsGuest());
            EXPECT_EQ(TolvaMiniGameSdk::Account()->CurrentProfile()->OpenID, "op-1");
        } else {
            EXPECT_FALSE(profile);
        }
        // Covers both secrets of the login: the stored token sent in the header and the OAuth
        // token received in the answer.
        EXPECT_FALSE(AnyLineHolds("stored-1"));
        EXPECT_FALSE(AnyLineHolds("oauth-1"));
    }
    // The stored token is kept encrypted, as every stored value.
    EXPECT_EQ(StoredToken(), "stored-1");
    EXPECT_FALSE(AnyFileHolds("stored-1"));
}

TEST_F(MiniGameAccountTest, WithoutATokenTheHostLoginIsUnsupportedAndBeforeTheCoreNothingStarts) {
    Outcome outcome;
    // The exception replaces the callbacks: the same Outcome is used for the next login and is
    // still empty after it.
    EXPECT_THROW(TolvaMiniGameSdk::Login(outcome.Callable()), runtime::InvalidOperationError);
    Start();
    TolvaMiniGameSdk::Login(outcome.Callable());
    EXPECT_TRUE(outcome.events.empty());  // the answer comes in a later frame
    Frames();
    EXPECT_EQ(outcome.events, std::vector<std::string>{"fail -1 当前环境不支持小游戏平台登录"});
    EXPECT_TRUE(log_->Contains("当前平台不支持小游戏 SDK 功能", engine::LogType::Error));
    EXPECT_TRUE(log_->Contains("小游戏平台登录失败, error: -1 当前环境不支持小游戏平台登录", engine::LogType::Error));
    // The failure is decided locally, without a request, and the initialising flag must be down
    // again afterwards or a later login could find it still raised.
    EXPECT_TRUE(network_->sent.empty());
    EXPECT_FALSE(CoreBridgeImpl::IsSdkIniting());
}

// A 401 of the check drops the token and starts one new login; its second 401 is the failure.
TEST_F(MiniGameAccountTest, A401LogsInAgainOnceThenFails) {
    StoreToken("stale");
    Start();
    Outcome outcome;
    TolvaMiniGameSdk::Login(outcome.Callable());
    // The new login finds no stored token and turns to the host, which is unsupported here. The
    // game therefore hears -1 from that second attempt and not the 401 that caused it.
    network_->Fail(kVerify, ServiceError(401, "Unauthorized"));
    EXPECT_EQ(StoredToken(), "");  // dropped
    Frames();
    EXPECT_EQ(outcome.events, std::vector<std::string>{"fail -1 当前环境不支持小游戏平台登录"});
    EXPECT_TRUE(log_->Contains("内部授权令牌已过期，尝试重新登录完整流程", engine::LogType::Warning));

    // With a host platform that logs in each time, the second 401 ends it.
    int hostLogins = 0;
    StoreToken("stale");
    TolvaMiniGameSdk::Reset();
    // Answers synchronously, so the second check is already sent when the first Fail returns and
    // no Frames call is needed before counting. The number in the token shows which host login it
    // came from.
    CoreBridgeImpl::SetHostLogin([&](ResultCallable<InnerAccessToken> callable) {
        InnerAccessToken token;
        token.TokenValue = "host-" + std::to_string(++hostLogins);
        callable.InvokeSuccess(token);
    });
    network_->sent.clear();
    Outcome again;
    TolvaMiniGameSdk::Login(again.Callable());
    network_->Fail(kVerify, ServiceError(401, "Unauthorized"));
    ASSERT_EQ(network_->Count(kVerify), 2u);
    EXPECT_EQ(Bearer(1), "Bearer host-1");
    EXPECT_EQ(network_->Params(1)["quick_login"], false);  // a fresh token: the full check
    EXPECT_EQ(StoredToken(), "host-1");
    network_->Fail(kVerify, ServiceError(401, "Unauthorized"));
    Frames();
    // The host would hand out a token every time, so without the limit of one retry a server that
    // keeps answering 401 would cause an endless loop. Two checks and one host login show where it
    // stops.
    EXPECT_EQ(hostLogins, 1);
    EXPECT_EQ(network_->Count(kVerify), 2u);
    EXPECT_EQ(again.events, std::vector<std::string>{"fail 401 Unauthorized"});
    EXPECT_TRUE(log_->Contains("小游戏平台登录验证账号限制失败, error: 401 Unauthorized", engine::LogType::Error));
    // Another error is the failure at once, the token kept.
    Outcome other;
    TolvaMiniGameSdk::Login(other.Callable());
    network_->Fail(kVerify, ServiceError(-1000, "Connection error"));
    EXPECT_EQ(other.events, std::vector<std::string>{"fail -1000 Connection error"});
    // Still "host-1" and not "host-2": the second 401 left the token in place too, so this login
    // reused it without asking the host.
    EXPECT_EQ(StoredToken(), "host-1");
}

TEST_F(MiniGameAccountTest, TheCooldownIsRevokedOnceAndADisposedHandleOnlyWarns) {
    StoreToken("cool");
    Start();
    Outcome outcome;
    TolvaMiniGameSdk::Login(outcome.Callable());
    network_->Reply(kVerify, Limit(2008, "冷静期"));
    ASSERT_TRUE(outcome.helper);
    auto helper = outcome.helper;
    // The first call uses up the handle at once, before any reply, so the second one is stopped
    // while the first request is still pending.
    helper->RevokeFreezeTime();
    helper->RevokeFreezeTime();  // already used: only warns
    EXPECT_EQ(network_->Count(kRecall), 1u);
    EXPECT_EQ(Bearer(1), "Bearer cool");
    EXPECT_TRUE(log_->Contains("当前 RevokeFreezeTimeHelper 已失效", engine::LogType::Warning));
    network_->Reply(kRecall, runtime::Json());
    EXPECT_TRUE(log_->Contains("撤销冷静期行为成功，重新发起限制验证"));
    // A successful revocation repeats the limit check by itself, with the callable of the original
    // login; the test makes no second Login call. That is why the freeze and the success land in
    // the same Outcome.
    ASSERT_EQ(network_->Count(kVerify), 2u);
    network_->Reply(kVerify, Limit(1));
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"freeze 冷静期", "success oauth-1 42"}));
    // Success does not renew the handle.
    helper->RevokeFreezeTime();
    EXPECT_EQ(network_->Count(kRecall), 1u);

    // Disposed before its first use: nothing is sent.
    Outcome disposed;
    TolvaMiniGameSdk::Login(disposed.Callable());
    network_->Reply(kVerify, Limit(2008, "冷静期"));
    ASSERT_TRUE(disposed.helper);
    disposed.helper->Dispose();
    disposed.helper->RevokeFreezeTime();
    EXPECT_EQ(network_->Count(kRecall), 1u);

    // A failed revocation reaches the login's callable; the handle with a callable stays usable.
    Outcome failing;
    TolvaMiniGameSdk::Login(failing.Callable());
    network_->Reply(kVerify, Limit(2008, "冷静期"));
    ASSERT_TRUE(failing.helper);
    Outcome other;
    // The failure goes to the callable passed here and not to the one of the login, whose events
    // hold no "boom" at the end.
    failing.helper->RevokeFreezeTimeWithCallable(other.Callable());
    network_->Fail(kRecall, ServiceError(500, "boom"));
    EXPECT_EQ(other.events, std::vector<std::string>{"fail 500 boom"});
    EXPECT_TRUE(log_->Contains("撤销冷静期行为失败 - 500 | boom", engine::LogType::Error));
    failing.helper->RevokeFreezeTimeWithCallable(other.Callable());
    failing.helper->RevokeFreezeTime();
    // One recall from the first part, one from the failed call above and two just sent make four.
    // The plain call was still accepted because the calls with a callable had not used up the
    // handle.
    EXPECT_EQ(network_->Count(kRecall), 4u);
    // Pending requests of one path are answered in the order they were sent: "boom" goes to the
    // call with its own callable, "again" to the plain call and so to the login's callable.
    network_->Fail(kRecall, ServiceError(500, "boom"));
    network_->Fail(kRecall, ServiceError(500, "again"));
    EXPECT_EQ(failing.events, (std::vector<std::string>{"freeze 冷静期", "fail 500 again"}));
}

TEST_F(MiniGameAccountTest, ARefreshKeepsAndSavesTheNewTokenAndLogoutForgetsIt) {
    StoreToken("old");
    Start();
    auto account = TolvaMiniGameSdk::Account();
    // No login happens in this test; after Setup the account refreshes with the token from
    // storage, as "refresh-old" in the request shows.
    account->Setup();
    int logins = 0, logouts = 0;
    account->OnLoginEvent().Add([&] { ++logins; });
    account->OnLogoutEvent().Add([&] { ++logouts; });
    std::vector<std::string> results;
    ResultCallable<> callable([&] { results.push_back("ok"); },
                              [&](const ServiceError& e) { results.push_back(std::to_string(e.Code())); });
    account->RefreshInnerToken(callable);
    ASSERT_EQ(network_->Line(0), "post v1 /account/refresh_token");
    EXPECT_EQ(network_->Params(0),
              (runtime::Json{
                  {"client_id", config_->appId}, {"grant_type", "refresh_token"}, {"refresh_token", "refresh-old"}}));
    network_->Reply(
        kRefresh,
        {{"is_register", false}, {"access_token", "new"}, {"refresh_token", "refresh-new"}, {"expires_in", 7200}});
    EXPECT_EQ(results, std::vector<std::string>{"ok"});
    // A successful refresh raises the login event as well as calling the callable. The new pair
    // then replaces the old one both in memory and in storage.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(account->InnerToken()->Value(), "new");
    EXPECT_EQ(account->InnerToken()->RefreshValue(), "refresh-new");
    EXPECT_EQ(StoredToken(), "new");
    EXPECT_FALSE(AnyLineHolds("refresh-new"));

    account->RefreshInnerToken(callable);
    network_->Fail(kRefresh, ServiceError(401, "登录令牌已过期"));
    EXPECT_EQ(results.back(), "401");
    EXPECT_TRUE(log_->Contains("小游戏平台刷新 Token 失败, error: 401 登录令牌已过期", engine::LogType::Error));

    account->Logout();
    account->Logout();  // nobody logged in: the event still comes
    EXPECT_EQ(logouts, 2);
    // Logout has to clear memory and storage alike: a token left in storage would be picked up by
    // the next fresh module.
    EXPECT_FALSE(account->InnerToken());
    EXPECT_EQ(StoredToken(), "");
    account->RefreshInnerToken(callable);  // no token: nothing to send
    Frames();
    EXPECT_EQ(results.back(), "401");
    // Two refreshes were sent before the logout; the third call adds none.
    EXPECT_EQ(network_->Count(kRefresh), 2u);
}

TEST_F(MiniGameAccountTest, TheRequestsOfTheAccountServer) {
    InnerAccessToken token;
    token.TokenValue = "t-1";
    token.RefreshToken = "r-1";
    token.QuickFlag = true;
    // The line is compared literally, including the case of the method: the refresh uses "post",
    // the others "POST". An empty authorization means that the header is absent or empty.
    struct Case {
        std::shared_ptr<TolvaRequestBase> request;
        const char* line;
        bool app, device;
        runtime::Json params;
        const char* authorization;
    } cases[] = {
        {std::make_shared<MiniGameSdk::PostLoginByWeChatRequest>("wx"),
         "POST v3 /account/login_by_wechat",
         true,
         true,
         {{"code", "wx"}},
         ""},
        {std::make_shared<MiniGameSdk::PostLoginByDouyinRequest>("dy"),
         "POST v3 /account/login_by_douyin",
         true,
         true,
         {{"code", "dy"}},
         ""},
        {std::make_shared<MiniGameSdk::PostRefreshTokenRequest>(token),
         "post v1 /account/refresh_token",
         false,
         false,
         {{"client_id", "1000000001"}, {"grant_type", "refresh_token"}, {"refresh_token", "r-1"}},
         ""},
        {std::make_shared<MiniGameSdk::PostVerifyLimitRequest>(token),
         "POST v1 /native/verify_limits",
         true,
         true,
         {{"quick_login", true}},
         "Bearer t-1"},
        {std::make_shared<MiniGameSdk::PostRevokeFreezeTimeRequest>(token), "POST v1 /native/recall_delete", true,
         false, runtime::Json::object(), "Bearer t-1"},
    };
    for (const auto& c : cases) {
        const auto& r = *c.request;
        EXPECT_EQ(r.Method() + " " + r.Version() + " " + r.Path(), c.line);
        EXPECT_EQ(r.AppID(), c.app) << c.line;
        EXPECT_EQ(r.DeviceInfo(), c.device) << c.line;
        EXPECT_FALSE(r.HasToken()) << c.line;  // the player's token travels in its own header
        EXPECT_EQ(r.Parameters(), c.params) << c.line;
        const auto headers = r.Headers();
        EXPECT_EQ(headers.contains("Authorization") ? headers.at("Authorization") : "", c.authorization) << c.line;
    }
}

TEST(MiniGameAccountError, ConversionKeepsCodeAndMessageAndNoneStaysNone) {
    // A null error gives an empty result, so callers can pass on an optional error without testing
    // it first.
    EXPECT_FALSE(AccountErrorExtensions::ToAccountError(nullptr));
    ServiceError error(2006, "白名单");
    auto converted = AccountErrorExtensions::ToAccountError(&error);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->Code(), 2006);
    EXPECT_EQ(converted->Message(), "白名单");
    // A service error carries no platform code, so this field keeps 0.
    EXPECT_EQ(converted->PlatformLoginErrorCode, 0);
    EXPECT_FALSE(*converted == error);  // another class
}

TEST(MiniGameModels, OnlyTheKnownLimitCodesAreStatusesAndTheTokenIsMadeEvenWhenEmpty) {
    struct Case {
        int code;
        MiniGameSdk::VerifyLimitType status;
    } cases[] = {{1, MiniGameSdk::VerifyLimitType::Success},
                 {2005, MiniGameSdk::VerifyLimitType::IPAllowLimited},
                 {2008, MiniGameSdk::VerifyLimitType::InFreezeTimeLimited},
                 {2002, MiniGameSdk::VerifyLimitType::Failed},  // the full module's cooldown code
                 {2009, MiniGameSdk::VerifyLimitType::Failed},
                 {-1, MiniGameSdk::VerifyLimitType::Failed}};
    for (const auto& c : cases) {
        // Parsed from ret_code alone: the absent fields must fall back to defaults instead of
        // throwing, and OAuth2Token then returns an object with an empty value.
        auto model = runtime::Json{{"ret_code", c.code}}.get<MiniGameSdk::LoginInfoModel>();
        // Codes are matched exactly, not by range: 2008 is the cooldown, while its neighbour 2009
        // is Failed.
        EXPECT_EQ(model.StatusLimit(), c.status) << c.code;
        EXPECT_EQ(model.OAuth2Token().Value, "");
    }
    // The stored form has no quick flag.
    InnerAccessToken token;
    token.TokenValue = "a";
    token.QuickFlag = true;
    EXPECT_EQ(runtime::Json(token),
              (runtime::Json{{"is_register", false}, {"access_token", "a"}, {"refresh_token", ""}, {"expires_in", 0}}));
    // The flag was true before the round trip and is false after it, so whoever loads a token has
    // to set it anew.
    EXPECT_FALSE(runtime::Json(token).get<InnerAccessToken>().QuickFlag);
}

}  // namespace
}  // namespace zantrel::test
