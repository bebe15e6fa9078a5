/*
 * Runs whole login, switch, bind and code flows of the account module against a recording network
 * and a scripted bridge. A typical test starts the module, begins an operation, and then plays the
 * server by replying to the requests in the order the flow sends them; each reply drives the next
 * step until the caller's callable fires. Some results arrive only on a later frame, so Frames()
 * has to run before they are read. Configuration, stored tokens and screens that affect the start
 * are set before StartModule.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"

#include "Account/AccountSettings.h"
#include "Account/TolvaAccount.h"
#include "DataStorage/TolvaDataStorage.h"
#include "AtomicFile.h"
#include "InvalidOperationError.h"
#include "ModuleRegister/ModuleRegister.h"

namespace zantrel::test {
namespace {

// The limit check, sent once a login holds a token; its ret_code decides how the login ends.
const char* kVerify = "/native/verify_limits";
const char* kCodeLogin = "/account/login_by_chk_code";

TEST_F(AccountFlowTest, FacadesNeedTheCoreSetUpFirst) {
    // Registers the service without the Setup that StartModule would add. The facade then throws
    // to its caller instead of using the callable, and no login may be left running.
    AccountService::OnRegisterRuntimeService();
    Outcome o;
    try {
        TolvaAccount::Login(Capture(o));
        FAIL() << "no error";
    } catch (const runtime::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "[TolvaAccount] 请先调用核心模块初始化方法");
    }
    EXPECT_TRUE(network_->sent.empty());
    EXPECT_FALSE(Manager().IsLoginRunning());
}

TEST_F(AccountFlowTest, ApiCodeLoginStoresTheTokenSealedAndStartsTheHeartbeat) {
    StartModule();
    auto api = TolvaAccount::API().CreateLoginWithCodeFlow();
    api->Account = "13800138000";
    api->Code = "123456";
    Outcome o;
    TolvaAccount::API().Login(api, CaptureApi(o));
    ASSERT_EQ(network_->Line(0), "POST v1 /account/login_by_chk_code");
    // Comparing the dumped text also fixes the field order and rejects extra fields.
    EXPECT_EQ(network_->Params(0).dump(), R"({"account":"13800138000","chk_code":"123456"})");
    network_->Reply(kCodeLogin, LoginAnswer("u-1"));
    ASSERT_EQ(network_->Line(1), "POST v1 /native/verify_limits");
    // A token just obtained with a code is no quick login; the restored token after the restart
    // below sends true.
    EXPECT_EQ(network_->Params(1)["quick_login"], false);
    EXPECT_TRUE(network_->sent[1].request->HasToken());
    EXPECT_EQ(AccountService::Instance()->InnerToken()->Value(), LoginAnswer("u-1")["access_token"])
        << "current before the check";
    network_->Reply(kVerify, LimitAnswer(1));

    ASSERT_EQ(o.calls, 1);
    ASSERT_TRUE(o.token);
    // The caller receives the oauth_access_token of the limit answer, not the JWT that the module
    // keeps for itself.
    EXPECT_EQ(o.token->Value, "oauth-1");
    EXPECT_EQ(o.profile->ID, "10001");
    // The limit answer holds no category; the 9 is the login_category claim of the login's JWT.
    EXPECT_EQ(o.profile->LoginCategory, 9);
    EXPECT_FALSE(Manager().IsLoginRunning());
    EXPECT_EQ(posts_, std::vector<std::string>{"zantrel.sdk.account.login.success.message"});
    EXPECT_EQ(AccountService::Instance()->ExtraData().dump(), R"({"nppa_status":1,"adult":true,"remain_time":3600})");
    EXPECT_EQ(AccountService::Instance()->Profile()->UserID(), "10001");
    ASSERT_EQ(Manager().GetLocalRecords().size(), 1u);
    const std::string file = runtime::AtomicFile::ReadText(Manager().loginRecord.RecordPath()).value_or("");
    EXPECT_EQ(Manager().loginRecord.RecordPath().filename(), "TSDKRecord_Mainland_1000000001.json");
    EXPECT_EQ(file.find("access_token"), std::string::npos);

    // Heartbeat: 0.5 s after the login, then every 120 s.
    player_->Advance(0.6);
    // The clock stands at 0.6 s here, at 119.6 s after the next step and at 120.6 s after the
    // last, so the second beat, due at 120.5 s, falls in the last step.
    EXPECT_EQ(network_->Count("/native/heartbeat"), 1u);
    player_->Advance(119.0);
    EXPECT_EQ(network_->Count("/native/heartbeat"), 1u);
    player_->Advance(1.0);
    EXPECT_EQ(network_->Count("/native/heartbeat"), 2u);

    // A restart restores the token (no profile) and logs in without a login request.
    AccountService::ResetInstance();
    // Resetting the register also drops the modules that the fixture had put there, so
    // configuration, storage and network are registered again. The storage service carries the
    // sealed token across the restart.
    ModuleRegister::Service().Reset();
    ModuleRegister::Service().Register(config_);
    ModuleRegister::Service().Register(TolvaDataStorage::Service());
    ModuleRegister::Service().Register(network_);
    // Makes index 0 the first request after the restart.
    network_->sent.clear();
    StartModule();
    EXPECT_NE(AccountService::Instance()->InnerToken(), nullptr);
    EXPECT_EQ(AccountService::Instance()->Profile(), nullptr);
    Outcome again;
    TolvaAccount::Login(Capture(again));
    ASSERT_EQ(network_->Paths(), std::vector<std::string>{kVerify});
    EXPECT_EQ(network_->Params(0)["quick_login"], true);
    network_->Reply(kVerify, LimitAnswer(1));
    EXPECT_EQ(again.calls, 1);
    EXPECT_TRUE(again.token);
}

TEST_F(AccountFlowTest, HeartbeatFollowsLoginAndLogoutOnAManualClock) {
    StartModule();
    // The callable refers to o, which ends with the lambda, so both replies are given before it
    // returns. ASSERT_EQ also requires the lambda to return void.
    auto login = [&] {
        auto api = TolvaAccount::API().CreateLoginWithCodeFlow();
        api->Account = "13800138000";
        api->Code = "1";
        Outcome o;
        TolvaAccount::API().Login(api, CaptureApi(o));
        network_->Reply(kCodeLogin, LoginAnswer("u-1"));
        network_->Reply(kVerify, LimitAnswer(1));
        ASSERT_EQ(o.calls, 1);
    };
    std::vector<double> beats;
    double now = 0;
    // Moves the clock in quarter seconds and notes the time at which the heartbeat count rises.
    // Multiples of 0.25 are exact in binary, so the beats can be compared with ==.
    auto runTo = [&](double until) {
        while (now + 0.25 <= until + 1e-9) {
            const std::size_t before = network_->Count("/native/heartbeat");
            player_->Advance(0.25);
            now += 0.25;
            if (network_->Count("/native/heartbeat") > before) beats.push_back(now);
        }
    };
    login();
    runTo(200);
    TolvaAccount::Logout();
    runTo(300);
    login();
    runTo(430);
    // The first login beats at 0.5 and 120.5. Logout at 200 cancels the beat due at 240.5, and the
    // login at 300 starts a new count: 300.5 and 420.5.
    EXPECT_EQ(beats, (std::vector<double>{0.5, 120.5, 300.5, 420.5}));
    EXPECT_EQ(posts_.back(), "zantrel.sdk.account.login.success.message");
}

// Limit answers of the automatic token flow, with a login screen present.
TEST_F(AccountFlowTest, AutomaticTokenFlowOutcomesPerLimitAnswer) {
    struct Case {
        std::string name;
        std::optional<runtime::Json> answer;  // none: the request fails with 401
        std::optional<UILoginPageState> page;
        std::string pageText;
        std::string toast;
        int callbackCode;  // 0 success, 1 no callback, else the failure code
        bool running;
    };
    // Rows with a page leave the login running and the callable silent, since the user still has
    // to act on the screen. Rows without one end the login at once, with success or with -1. An
    // expired token also counts as unfinished: the user is sent to the login selection with a
    // toast.
    const Case cases[] = {
        {"success", LimitAnswer(1), std::nullopt, "", "", 0, false},
        {"limited", LimitAnswer(1000), UILoginPageState::LoginLimitPage, "当前账号已被限制登录，请联系客服处理", "", 1,
         true},
        {"cooldown", LimitAnswer(2002, {{"deadline", 1767225600}}), UILoginPageState::CoolDownTipsPage, "", "", 1,
         true},
        {"banned forever", LimitAnswer(2004, {{"unblocked_at", -1}}), UILoginPageState::LoginLimitPage,
         "account.page.block.forever", "", 1, true},
        {"realname", LimitAnswer(2003), std::nullopt, "", "[retCode:2003] 登录失败，未知的处理类型结果", -1, false},
        {"undefined", LimitAnswer(12345), std::nullopt, "", "[retCode:12345] 登录失败，未知的处理类型结果", -1, false},
        {"expired", std::nullopt, UILoginPageState::LoginSelectPage, "", "account.message.account.expired", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row a new service, bridge and set of recordings. The order TearDown, SetUp
        // keeps the pairs balanced with the calls the test framework makes around the test body.
        TearDown();
        SetUp();
        WithLoginScreen();
        // Stored before StartModule, so the module restores it and the login goes straight to the
        // limit check without a login request.
        StoreToken("u-1");
        StartModule();
        Outcome o;
        TolvaAccount::Login(Capture(o));
        ASSERT_EQ(network_->Paths(), std::vector<std::string>{kVerify});
        if (c.answer)
            network_->Reply(kVerify, *c.answer);
        else
            network_->Fail(kVerify, ServiceError(401, "Unauthorized"));

        if (c.page) {
            ASSERT_EQ(pages_.size(), 1u) << static_cast<int>(pages_.back().PageState) << " " << pages_.back().Extra;
            EXPECT_EQ(pages_[0].PageState, *c.page);
            // An empty pageText means that the row does not check the text, as for the cooldown
            // page.
            if (!c.pageText.empty()) {
                EXPECT_EQ(pages_[0].Extra, c.pageText);
            }
        } else {
            EXPECT_TRUE(pages_.empty());
        }
        if (c.toast.empty()) {
            EXPECT_TRUE(toasts_.empty());
        } else {
            EXPECT_EQ(toasts_, std::vector<std::string>{c.toast});
        }
        if (c.callbackCode == 1) {
            EXPECT_EQ(o.calls, 0);
        } else {
            ASSERT_EQ(o.calls, 1);
            if (c.callbackCode == 0) {
                EXPECT_TRUE(o.token);
            } else {
                EXPECT_EQ(o.error->Code(), c.callbackCode);
            }
        }
        EXPECT_EQ(Manager().IsLoginRunning(), c.running);
    }
}

// No login screen is installed here, so a step that needs one ends the login with -1 instead of
// waiting for a user who cannot answer.
TEST_F(AccountFlowTest, FlowsThatNeedAMissingScreenFailAndEnd) {
    StoreToken("u-1");
    StartModule();
    Outcome o;
    TolvaAccount::Login(Capture(o));
    // Code 1000 asks for the limit page, which cannot be shown.
    network_->Reply(kVerify, LimitAnswer(1000));
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.error->Code(), -1);
    EXPECT_EQ(o.error->Message(), "登录界面加载失败");
    EXPECT_FALSE(Manager().IsLoginRunning());

    // Logging out removes the token, so the next login has nothing to check and needs the login
    // screen straight away.
    TolvaAccount::Logout();
    Outcome ui;
    TolvaAccount::Login(Capture(ui));
    EXPECT_EQ(ui.calls, 0) << "not inside the call";
    Frames();
    EXPECT_EQ(network_->Pending(), 0u);
    ASSERT_EQ(ui.calls, 1) << "no token: the login screen is needed";
    EXPECT_EQ(ui.error->Message(), "登录界面加载失败");
    EXPECT_FALSE(Manager().IsLoginRunning());
}

TEST_F(AccountFlowTest, ApiLoginOutcomesPerLimitAnswer) {
    struct Case {
        std::string name;
        std::optional<runtime::Json> answer;
        bool hook;
        int code;  // 0 success, 1 pending
    };
    // An API login has no screen of its own, so answers that would open a page become failures:
    // -3101 for limited, cooldown, real name and banned, -3100 for a plain failure or an unknown
    // code. Only a cooldown with a hook stays pending. A 401 falls back to the login screen, which
    // is missing here, and so gives -1.
    const Case cases[] = {
        {"failed", LimitAnswer(0), false, -3100},
        {"success", LimitAnswer(1), false, 0},
        {"limited", LimitAnswer(1000), false, -3101},
        {"cooldown without hook", LimitAnswer(2002), false, -3101},
        {"cooldown with hook", LimitAnswer(2002), true, 1},
        {"realname", LimitAnswer(2003), false, -3101},
        {"banned", LimitAnswer(2004, {{"unblocked_at", -1}}), false, -3101},
        {"undefined", LimitAnswer(12345), false, -3100},
        {"expired: the login screen is missing", std::nullopt, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartModule();
        auto api = TolvaAccount::API().CreateLoginWithCodeFlow();
        api->Account = "13800138000";
        api->Code = "1";
        int hooked = 0;
        // The hook only counts and calls neither delegate, so the login is left waiting for a
        // decision.
        if (c.hook) api->OnAccountCooldownInterrupt = [&](ContinueLoginDelegate, BreakLoginDelegate) { ++hooked; };
        Outcome o;
        TolvaAccount::API().Login(api, CaptureApi(o));
        network_->Reply(kCodeLogin, LoginAnswer("u-2"));
        if (c.answer)
            network_->Reply(kVerify, *c.answer);
        else
            network_->Fail(kVerify, ServiceError(401, "Unauthorized"));
        Frames();
        if (c.code == 1) {
            EXPECT_EQ(o.calls, 0);
            EXPECT_EQ(hooked, 1);
            EXPECT_TRUE(Manager().IsLoginRunning());
            // The login is still running at this point; TearDown at the start of the next row
            // clears it away.
            continue;
        }
        ASSERT_EQ(o.calls, 1);
        if (c.code == 0) {
            EXPECT_TRUE(o.token);
        } else {
            EXPECT_EQ(o.error->Code(), c.code);
        }
        EXPECT_FALSE(Manager().IsLoginRunning());
    }
}

TEST_F(AccountFlowTest, CooldownHookContinuesAfterTheRevocationOrBreaksOnce) {
    StartModule();
    auto api = TolvaAccount::API().CreateLoginWithPasswordFlow();
    api->Account = "a@b.cd";
    api->Password = "secret";
    ContinueLoginDelegate go;
    BreakLoginDelegate stop;
    // Both delegates are moved out of the hook, so the test can call them after the hook has
    // returned, as an app does that asks its user first.
    api->OnAccountCooldownInterrupt = [&](ContinueLoginDelegate c, BreakLoginDelegate b) {
        go = std::move(c);
        stop = std::move(b);
    };
    Outcome o;
    TolvaAccount::API().Login(api, CaptureApi(o));
    network_->Reply("/account/login_by_password", LoginAnswer("u-3"));
    network_->Reply(kVerify, LimitAnswer(2002));
    ASSERT_TRUE(go);
    std::optional<bool> revoked;
    // The revocation is a request of its own with its own callable; the login is taken on
    // separately by calling go.
    TolvaAccount::API().RevokeDeleteAccount(
        RevokeDeleteAccountCallable([&] { revoked = true; }, [&](const auto&) { revoked = false; }));
    network_->Reply("/native/recall_delete", runtime::Json());
    EXPECT_EQ(revoked, true);
    // Continuing sends the limit check again, and this second answer settles the login.
    go();
    network_->Reply(kVerify, LimitAnswer(1));
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.token);
    // The outcome has been delivered, so neither delegate may report again or send a third limit
    // check.
    stop();
    go();
    EXPECT_EQ(o.calls, 1) << "the hook's callbacks after the outcome do nothing";
    EXPECT_EQ(network_->Count(kVerify), 2u);
}

TEST_F(AccountFlowTest, GuestIdIsRegeneratedTwiceAtMostPerLogin) {
    StartModule();
    Outcome o;
    TolvaAccount::API().Login(TolvaAccount::API().CreateLoginWithGuestFlow(), CaptureApi(o));
    // Three attempts are made, with g0, g1 and g2. The first two refusals with 32005 each lead to
    // a new guest id and a new authorisation; the third is passed on to the caller, so the id is
    // regenerated twice.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(bridge_->pending.size(), 1u) << i;
        bridge_->Answer({{"guest_id", "g" + std::to_string(i)}, {"channel", "android"}});
        network_->Fail("/account/login_by_guest", ServiceError(32005, "游客账号无效"));
    }
    EXPECT_EQ(std::count(bridge_->calls.begin(), bridge_->calls.end(), "RegenerateGuestId"), 2);
    EXPECT_EQ(bridge_->calls.front(), "Initialize");
    // The guest is requested from the bridge as provider -1.
    EXPECT_EQ(bridge_->calls[1], "Authorize -1");
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.error->Code(), 32005);
    EXPECT_FALSE(Manager().IsLoginRunning());
    EXPECT_EQ(network_->Params(0).dump(), R"({"guest_id":"g0","channel":"android"})");
}

TEST_F(AccountFlowTest, AutomaticGuestLoginEndsOnFailureAndRunsOncePerProcess) {
    // Set before StartModule, so the module starts with the Overseas target.
    config_->target = ServiceTarget::Overseas;
    StartModule();
    AppServerConfig server;
    server.AuthItems = {{11, true, false}};
    // With this configuration and no stored token, a login asks the bridge for a guest instead of
    // opening the login screen.
    AccountSettings::Instance().Update(server);
    Outcome o;
    TolvaAccount::Login(Capture(o));
    ASSERT_EQ(bridge_->pending.size(), 1u);
    // The refusal ends the login with the bridge's own code and switches AutoGuestEnabled off, so
    // the second login below goes to the login screen.
    bridge_->Refuse(ServiceError(5, "guest unavailable"));
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.error->Code(), 5);
    EXPECT_FALSE(Manager().IsLoginRunning());
    EXPECT_FALSE(AccountSettings::Instance().AutoGuestEnabled);
    Outcome second;
    TolvaAccount::Login(Capture(second));
    Frames();
    EXPECT_TRUE(bridge_->pending.empty()) << "the login screen now, not the guest";
    EXPECT_EQ(second.error->Message(), "登录界面加载失败");
}

TEST_F(AccountFlowTest, SecondLoginAndSwitchDuringALoginAreRefused) {
    StartModule();
    auto api = TolvaAccount::API().CreateLoginWithCodeFlow();
    api->Account = "13800138000";
    api->Code = "1";
    Outcome first, second, third;
    TolvaAccount::API().Login(api, CaptureApi(first));
    TolvaAccount::API().Login(api, CaptureApi(second));
    std::optional<ServiceError> switchError;
    // The target token would be usable; the switch is refused only because a login is running.
    Manager().SwitchAccount(std::make_shared<InnerToken>(MakeJwt({{"sub", "x"}}), "r", 1),
                            ResultCallable<AccessToken>({}, [&](const ServiceError& e) { switchError = e; }));
    Frames();
    EXPECT_TRUE(log_->Contains("已有登录正在进行中，请等待完成。"));
    ASSERT_TRUE(switchError);
    // Login was called twice, but only the first call reached the network.
    EXPECT_EQ(network_->Count(kCodeLogin), 1u);
    network_->Reply(kCodeLogin, LoginAnswer("u-1"));
    network_->Reply(kVerify, LimitAnswer(1));
    EXPECT_EQ(first.calls, 1);
    // A refused second login leaves only a log line and its callable stays silent, whereas the
    // refused switch reports an error to its own.
    EXPECT_EQ(second.calls, 0);
}

TEST_F(AccountFlowTest, SwitchRefreshesAnExpiredTargetOnce) {
    StartModule();
    auto target = std::make_shared<InnerToken>(LoginAnswer("u-9")["access_token"].get<std::string>(), "refresh-u-9", 1);
    std::optional<AccessToken> switched;
    std::optional<ServiceError> failed;
    ResultCallable<AccessToken> callable([&](const AccessToken& t) { switched = t; },
                                         [&](const ServiceError& e) { failed = e; });
    Manager().SwitchAccount(target, callable);
    // The limit check carries the token being switched to, although that token is not yet the
    // current one.
    EXPECT_EQ(network_->sent[0].request->Headers().at("Authorization"), "Bearer " + target->Value);
    // The first 401 leads to a refresh and a second check. The second 401 ends the switch with
    // that error, because another refresh could repeat without end.
    network_->Fail(kVerify, ServiceError(401, ""));
    ASSERT_EQ(network_->Line(1), "post v1 /account/refresh_token");
    network_->Reply("/account/refresh_token", LoginAnswer("u-9"));
    network_->Fail(kVerify, ServiceError(401, ""));
    EXPECT_EQ(network_->Count("/account/refresh_token"), 1u);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Code(), 401);
    EXPECT_FALSE(Manager().IsLoginRunning());

    // After the failure the manager accepts a new switch, even with the same target and callable.
    Manager().SwitchAccount(target, callable);
    network_->Reply(kVerify, LimitAnswer(1));
    ASSERT_TRUE(switched);
    EXPECT_EQ(AccountService::Instance()->Profile()->UserID(), "10001");
    EXPECT_TRUE(posts_.empty()) << "a switch is no user login";
}

TEST_F(AccountFlowTest, OperationsThatNeedATokenFailAtOnceWithoutOne) {
    StartModule();
    // Goes up only for errors with code 401, so reaching 7 proves that each of the seven calls
    // below failed for want of a token.
    int failures = 0;
    Manager().RefreshInnerToken(ResultCallable<>({}, [&](const ServiceError& e) { failures += e.Code() == 401; }));
    Manager().RefreshUserProfile(ResultCallable<>({}, [&](const ServiceError& e) { failures += e.Code() == 401; }));
    Manager().FetchBindInfo(BindStatusCallable({}, [&](const AccountSdkError& e) { failures += e.Code() == 401; }));
    Manager().BindProvider(AccountProviders::Google,
                           BindCallable({}, [&](const BindAccountSdkError& e) { failures += e.Code() == 401; }));
    Manager().BindEmailOrPhone("13800138000", "", "1",
                               BindCallable({}, [&](const BindAccountSdkError& e) { failures += e.Code() == 401; }));
    Manager().UnBindProvider("b", ResultCallable<>({}, [&](const ServiceError& e) { failures += e.Code() == 401; }));
    Manager().SendCode("13800138000", SendCodeType::BindAccount,
                       SendCodeCallable({}, [&](const SendCodeSdkError& e) { failures += e.Code() == 401; }), true);
    EXPECT_EQ(failures, 0) << "never inside the call";
    Frames();
    EXPECT_EQ(failures, 7);
    EXPECT_TRUE(network_->sent.empty());
    EXPECT_FALSE(Manager().IsBindRunning());

    // A restored token has no profile: the grant refresh works, the verified refresh does not.
    Manager().CurrentInnerToken =
        std::make_shared<InnerToken>(LoginAnswer("u-1", 5)["access_token"].get<std::string>(), "r-1", 1);
    // Both flags start as the opposite of what is expected, so a callback that never runs fails
    // the test.
    bool refreshed = false, verified = true;
    Manager().RefreshInnerToken(ResultCallable<>([&] { refreshed = true; }));
    Manager().RefreshInnerTokenVerify(
        ResultCallable<>([&] { verified = true; }, [&](const ServiceError&) { verified = false; }));
    // Two refreshes were requested but only the plain one sent anything; the verified one gives up
    // before the network.
    ASSERT_EQ(network_->Paths(), std::vector<std::string>{"/account/refresh_token"});
    EXPECT_EQ(network_->Params(0)["grant_type"], "refresh_token");
    network_->Reply("/account/refresh_token", LoginAnswer("u-1", 5));
    Frames();
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(verified);
}

TEST_F(AccountFlowTest, CodesAndBindChecksBeforeAnyRequest) {
    StartModule();
    Manager().CurrentInnerToken = std::make_shared<InnerToken>("t", "r", 1);
    // A token and a guest profile are in place, so the calls below get past the token check and
    // are judged on their own arguments.
    auto profile = std::make_shared<UserProfile>();
    profile->IsGuest = true;
    Manager().CurrentUserProfile = profile;
    struct Case {
        ServiceTarget target;
        std::string number;
        int type;
        bool doCheck;
        int errorCode;  // 0: sent
        int action;
    };
    // Mainland expects a phone number and Overseas an email address, and the same type maps to
    // different actions: type 1 gives 13 in Mainland and 16 Overseas. An empty number is sent for
    // type 4 when doCheck is off and gives 9000 when it is on. A malformed email gives 9001, a
    // malformed phone number 9002 and type 5 gives 9003.
    const Case cases[] = {
        {ServiceTarget::Mainland, "13800138000", 1, true, 0, 13},
        {ServiceTarget::Mainland, "13800138000", 2, true, 0, 11},
        {ServiceTarget::Mainland, "13800138000", 3, true, 0, 22},
        {ServiceTarget::Mainland, "", 4, false, 0, 17},
        {ServiceTarget::Mainland, "", 4, true, 9000, 0},
        {ServiceTarget::Mainland, "1380", 1, true, 9002, 0},
        {ServiceTarget::Mainland, "13800138000", 5, true, 9003, 0},
        {ServiceTarget::Overseas, "ab@b.cd", 1, true, 0, 16},
        {ServiceTarget::Overseas, "ab@b.cd", 2, true, 0, 10},
        {ServiceTarget::Overseas, "nope", 1, true, 9001, 0},
        {ServiceTarget::Overseas, "ab@b.cd", 5, true, 9003, 0},
    };
    for (const auto& c : cases) {
        // The module is already running, so SendCode has to read the target at each call for this
        // to take effect.
        config_->target = c.target;
        network_->sent.clear();
        // Stays unset until one of the callbacks runs, so a missing answer cannot pass for the 0
        // of a success.
        std::optional<int> code;
        Manager().SendCode(c.number, static_cast<SendCodeType>(c.type),
                           SendCodeCallable([&] { code = 0; }, [&](const SendCodeSdkError& e) { code = e.Code(); }),
                           c.doCheck);
        if (c.errorCode == 0) {
            ASSERT_EQ(network_->sent.size(), 1u) << c.number << " " << c.type;
            EXPECT_EQ(network_->Params(0)["code_action"], c.action);
            EXPECT_EQ(network_->Params(0)["code_category"], c.target == ServiceTarget::Mainland ? 1 : 2);
            network_->Reply("/common/create_code", runtime::Json());
        }
        // Refusals are delivered on a later frame, so they are not visible before this.
        Frames();
        EXPECT_EQ(code, c.errorCode) << c.number << " " << c.type;
    }
    config_->target = ServiceTarget::Overseas;
    std::optional<int> bind;
    // The empty second argument is accepted for a Mainland phone number in the next test, but an
    // Overseas email address is refused with 9005.
    Manager().BindEmailOrPhone("ab@b.cd", "", "1",
                               BindCallable({}, [&](const BindAccountSdkError& e) { bind = e.Code(); }));
    Frames();
    EXPECT_EQ(bind, 9005);
}

TEST_F(AccountFlowTest, BindEndsWithTheCategoryRefreshAndTheNewProfile) {
    StartModule();
    auto api = TolvaAccount::API().CreateLoginWithGuestFlow();
    Outcome o;
    TolvaAccount::API().Login(api, CaptureApi(o));
    bridge_->Answer({{"guest_id", "g"}, {"channel", "android"}});
    network_->Reply("/account/login_by_guest", LoginAnswer("u-5", 5));
    // The account starts as a guest without a display name. The bind has to turn the first into a
    // normal user, and the second shows that oauth_name is left out of the refresh when there is
    // no name.
    runtime::Json guest = LimitAnswer(1);
    guest["guest"] = true;
    guest["display_name"] = "";
    network_->Reply(kVerify, guest);
    ASSERT_TRUE(o.token);

    std::optional<std::pair<UserProfile, bool>> bound;
    BindCallable callable([&](const UserProfile& p, bool guestToUser) { bound = {p, guestToUser}; }, {});
    Manager().BindEmailOrPhone("13800138000", "", "123456", callable);
    // Only one bind may run at a time; the second call is refused with a log line while the first
    // waits for its answer.
    Manager().BindEmailOrPhone("13800138000", "", "123456", callable);
    EXPECT_TRUE(log_->Contains("已有绑定账号正在进行中，请等待完成。"));
    network_->Reply("/account/bind_account", runtime::Json());
    // The reply to bind_account makes the module send the refresh at once, so the refresh is the
    // last request.
    const std::size_t refresh = network_->sent.size() - 1;
    EXPECT_EQ(network_->Params(refresh).dump(), R"({"login_category":9,"refresh_token":"refresh-u-5"})")
        << "no name: no oauth_name";
    // The bind is not finished with the new token: the profile is fetched next, and only then does
    // the callable fire.
    network_->Reply("/account/refresh_token", LoginAnswer("u-5", 9));
    runtime::Json profile = LimitAnswer(1);
    profile["guest"] = false;
    network_->Reply("/native/profile", profile);
    ASSERT_TRUE(bound);
    // The second value is guestToUser, true because the profile was a guest before the bind and is
    // not one afterwards.
    EXPECT_TRUE(bound->second);
    EXPECT_FALSE(bound->first.IsGuest);
    EXPECT_EQ(AccountService::Instance()->Profile()->LoginOptionName(), "Phone");
    EXPECT_FALSE(Manager().IsBindRunning());
}

TEST_F(AccountFlowTest, LogsAndAnalyticsKeepSecretsOut) {
    StoreToken("u-0");
    StartModule();
    // Drops the restored token, so the session tokens searched for below come from the password
    // login alone.
    Manager().CurrentInnerToken.reset();
    auto api = TolvaAccount::API().CreateLoginWithPasswordFlow();
    api->Account = "13800138000";
    api->Password = "pass-Secret-9";
    Outcome o;
    TolvaAccount::API().Login(api, CaptureApi(o));
    network_->Reply("/account/login_by_password", LoginAnswer("u-1"));
    network_->Reply(kVerify, LimitAnswer(1));
    ASSERT_TRUE(o.token);
    // LoginAnswer builds the same JWT again for the same subject, so the text can be searched for
    // in the log.
    const std::string jwt = LoginAnswer("u-1")["access_token"];
    // Goes through the whole log of the test, start-up included, and not only the lines of the
    // login.
    for (const auto& entry : log_->entries()) {
        EXPECT_EQ(entry.message.find("pass-Secret-9"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(jwt), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("refresh-u-1"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("oauth-1"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("13800138000"), std::string::npos) << entry.message;
    }
    // The account appears only masked, with the first three and the last four digits: 13800138000
    // becomes 138****8000.
    EXPECT_TRUE(log_->Contains("使用密码登录，账号：138****8000"));
    // The password does not go into the request as it was typed.
    EXPECT_NE(network_->Params(0)["password"], "pass-Secret-9");

    // The UI flow's limit report leaves out the handed-out token and the private data.
    WithLoginScreen();
    TolvaAccount::Logout();
    TolvaAccount::Login(Capture(o));
    // The recording view has no buttons, so the test calls the login service directly, as a screen
    // would after the user typed the code.
    AccountService::Instance()->Manager->loginService.LoginWithCode("13800138000", "654321");
    network_->Reply(kCodeLogin, LoginAnswer("u-1"));
    network_->Reply(kVerify, LimitAnswer(1));
    ASSERT_FALSE(bridge_->events.empty());
    // The last event is the report on the limit answer. That answer holds the oauth token and
    // private_info, so both would show here if it were passed on whole.
    const std::string& report = bridge_->events.back();
    EXPECT_NE(report.find("button_click_res"), std::string::npos);
    EXPECT_EQ(report.find("oauth-1"), std::string::npos) << report;
    EXPECT_EQ(report.find("private_info"), std::string::npos) << report;
    EXPECT_EQ(report.find("654321"), std::string::npos) << report;
    EXPECT_EQ(closes_, 1);
    // An account typed on the login screen is remembered once the login succeeds.
    EXPECT_EQ(Manager().loginRecord.GetAccounts(), std::vector<std::string>{"13800138000"});
}

}  // namespace
}  // namespace zantrel::test

namespace zantrel::test {
namespace {

TEST_F(AccountFlowTest, MainlandApiLoginThatWantsAPhoneBoundEndsAsAFailure) {
    StartModule();
    auto api = TolvaAccount::API().CreateLoginWithPasswordFlow();
    api->Account = "13800138000";
    api->Password = "p";
    Outcome o;
    TolvaAccount::API().Login(api, CaptureApi(o));
    runtime::Json answer = LoginAnswer("u-7");
    // The server demands a phone number before it lets this account in. An API login has no screen
    // to ask for one, so it ends with -1 and never reaches the limit check.
    answer["bind_account"] = true;
    answer["bind_account_code"] = "bc";
    network_->Reply("/account/login_by_password", answer);
    EXPECT_EQ(network_->Count("/native/verify_limits"), 0u);
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.error->Code(), -1);
    EXPECT_FALSE(Manager().IsLoginRunning());
}

// A bind screen that records what it is asked to show.
class RecordingBindView final : public IBindView {
public:
    // The pointer refers to a vector owned by the test, which must outlive the view.
    explicit RecordingBindView(std::vector<std::string>* calls) : calls_(calls) {}
    void RoloadBindPhoneUI(bool forced) override { calls_->push_back(forced ? "phone forced" : "phone"); }
    void ReloadBindEmailUI() override { calls_->push_back("email"); }
    void Close() override { calls_->push_back("close"); }

private:
    std::vector<std::string>* calls_;
};

// Runs the same login once per target, because the target alone decides whether the bind demand is
// obeyed.
class ProviderBindTest : public AccountFlowTest, public ::testing::WithParamInterface<ServiceTarget> {};

TEST_P(ProviderBindTest, ScreenProviderLoginThatWantsAPhoneBoundBindsItFirstInMainland) {
    const ServiceTarget target = GetParam();
    config_->target = target;
    WithLoginScreen();
    std::vector<std::string> bindCalls;
    // The handler passed to the maker is ignored; the test calls bindService itself in place of
    // the screen.
    BindViewUI::SetMaker([&](IBindViewUIHandler*) { return std::make_shared<RecordingBindView>(&bindCalls); });
    StartModule();
    Outcome o;
    TolvaAccount::Login(Capture(o));
    Manager().loginService.LoginWithProviderOptions(std::make_shared<OptionWeChatLogin>(), true);
    bridge_->Answer({{"code", "wx"}});
    runtime::Json answer = LoginAnswer("u-9", 7);
    answer["bind_account"] = true;
    // The code links the later bind to this login; Mainland must send it back, as checked below.
    answer["bind_account_code"] = "bc-9";
    network_->Reply("/account/login_by_wechat", answer);
    // Overseas ignores bind_account and goes straight to the limit check, so no bind view is
    // opened.
    if (target == ServiceTarget::Overseas) {
        EXPECT_TRUE(bindCalls.empty()) << "Overseas accounts bind nothing";
    } else {
        ASSERT_EQ(bindCalls, std::vector<std::string>{"phone forced"});
        EXPECT_EQ(network_->Count(kVerify), 0u) << "no limit check before the bind";
        // Plays the user who fills in the forced phone screen; the login resumes only when this
        // bind succeeds.
        Manager().bindService.NewForedBindAccountWithPhone("13800138000", "123456", {});
        EXPECT_EQ(network_->Params(network_->sent.size() - 1)["bind_account_code"], "bc-9");
        // The bind is answered like a login, with new tokens of category 9 in place of the
        // provider's 7. The screen is then closed and the login carries on.
        network_->Reply("/account/third_party_bind_account", LoginAnswer("u-9", 9));
        EXPECT_EQ(bindCalls.back(), "close");
    }
    // Both targets meet again here, with exactly one limit check sent.
    ASSERT_EQ(network_->Count(kVerify), 1u);
    network_->Reply(kVerify, LimitAnswer(1));
    ASSERT_EQ(o.calls, 1);
    EXPECT_TRUE(o.token);
    EXPECT_FALSE(Manager().IsLoginRunning());
}

INSTANTIATE_TEST_SUITE_P(Targets, ProviderBindTest,
                         ::testing::Values(ServiceTarget::Mainland, ServiceTarget::Overseas));

TEST_F(AccountFlowTest, BindViewsEndWithTheBindTokenRefresh) {
    StartModule();
    // Without a bind view the observer is the only way to follow the result.
    BindViewUI::SetMaker({});
    auto& bind = Manager().bindService;
    std::optional<std::string> refreshed;
    int completed = 0;
    bind.Observer.OnBindAccountSuccess = [&](const std::shared_ptr<InnerToken>& t) { refreshed = t->RefreshToken; };
    bind.Observer.OnConpleted = [&] { ++completed; };
    const InnerToken token(LoginAnswer("u-8", 5)["access_token"].get<std::string>(), "refresh-u-8", 1);
    bind.BindAccountWithPhone(token, "13800138000", "123456");
    // The server has accepted the bind, but the token passed in still has the old category 5, so
    // success is held back until the refresh brings one with 9.
    network_->Reply("/account/bind_account", runtime::Json());
    EXPECT_FALSE(refreshed) << "not before the token is reissued";
    ASSERT_EQ(network_->Line(1), "post v1 /account/refresh_token");
    EXPECT_EQ(network_->Params(1)["login_category"], 9);
    runtime::Json rotated = LoginAnswer("u-8", 9);
    // Differs from the refresh-u-8 passed in, so the check below can tell the reissued token from
    // the old one.
    rotated["refresh_token"] = "rotated";
    network_->Reply("/account/refresh_token", rotated);
    EXPECT_EQ(refreshed, "rotated");
    EXPECT_EQ(completed, 1);
}

TEST_F(AccountFlowTest, LoginWaitsForTheServerConfigurationAndStartsEvenWhenItFails) {
    // Marks the server configuration as not yet fetched, which makes the login wait for it.
    config_->updated = false;
    StartModule();
    Outcome o, second;
    TolvaAccount::Login(Capture(o));
    TolvaAccount::Login(Capture(second));
    ASSERT_EQ(config_->fetches.size(), 1u) << "the second login is refused while the first waits";
    EXPECT_TRUE(log_->Contains("已有登录正在进行中，请等待完成。"));
    EXPECT_TRUE(Manager().IsLoginRunning());
    // A failed fetch does not fail the login. It goes on with the settings at hand, and the error
    // the caller sees is the missing login screen, not "offline".
    config_->fetches[0].InvokeFailure(ServiceError(-1000, "offline"));
    Frames();
    ASSERT_EQ(o.calls, 1) << "started anyway: no token, so the (missing) login screen";
    EXPECT_EQ(o.error->Message(), "登录界面加载失败");
    // The login refused during the wait is dropped, not queued, so it gets no answer afterwards
    // either.
    EXPECT_EQ(second.calls, 0);
    EXPECT_FALSE(Manager().IsLoginRunning());
}

}  // namespace
}  // namespace zantrel::test

namespace zantrel::test {
namespace {

// A bridge whose carrier pre-fetch answers at once with a set code.
class CarrierBridge final : public NativeBridgeService {
public:
    void Initialize() override {}
    void Authorize(AccountProviders provider, AuthorizeCallable) override {
        authorized.push_back(static_cast<int>(provider));
    }
    void RegenerateGuestId() override {}
    void OpenConsumerService(const std::string&) override {}
    void Toast(const std::string&) override {}
    // Answers inside the call, so the test sees the result of the carrier check without running
    // frames.
    void AccelerateLoginPage(ResultCallable<MoblieCarrierAuthResult> callable) override {
        MoblieCarrierAuthResult result;
        result.ResultCode = code;
        callable.InvokeSuccess(result);
    }
    // The default makes the device count as unusable for one-tap login; the test changes it to
    // 600001 for a usable one.
    std::string code = "600007";
    std::vector<int> authorized;
};

TEST_F(AccountFlowTest, LoginScreenHandlerCarrierCheckPasswordResetAndRegistration) {
    auto carrier = std::make_shared<CarrierBridge>();
    NativeBridge::SetInstance(carrier);
    WithLoginScreen();
    StartModule();
    auto& service = Manager().loginService;
    Outcome o;
    // No token is stored, so the login opens the selection page and stays running for the handler
    // calls below.
    TolvaAccount::Login(Capture(o));
    ASSERT_EQ(pages_.back().PageState, UILoginPageState::LoginSelectPage);

    auto option = std::make_shared<OptionMoblieCarrierLogin>();
    service.LoginWithProviderOptions(option, true);
    EXPECT_TRUE(toasts_.empty()) << "the first unusable check is silent";
    service.LoginWithProviderOptions(option, true);
    // Only the second attempt on an unusable device tells the user, and neither attempt gets as
    // far as an authorisation.
    EXPECT_EQ(toasts_, std::vector<std::string>{"当前一键登录不可用，请使用其他登录方式"});
    EXPECT_TRUE(carrier->authorized.empty());
    carrier->code = "600001";
    service.LoginWithProviderOptions(option, false);
    EXPECT_EQ(carrier->authorized, std::vector<int>{13}) << "a usable device goes on to the one-tap authorisation";

    toasts_.clear();
    service.RetrievePassword("13800138000", "new", "1", CodeCategory::Phone);
    network_->Reply("/account/change_password", runtime::Json());
    // A reset password does not log the user in; the screen returns to the password page so that
    // the new one can be entered.
    EXPECT_EQ(pages_.back().PageState, UILoginPageState::PwdLoginPage);
    EXPECT_EQ(pages_.back().Extra, "");
    EXPECT_EQ(toasts_, std::vector<std::string>{"密码重置成功，请重新登录"});

    // Cleared so that the check below covers the failed registration only.
    posts_.clear();
    service.RegisterAndLogin("13800138000", "p", "1");
    network_->Fail("/account/signup", ServiceError(30004, "账号已存在"));
    EXPECT_EQ(toasts_.back(), "账号已存在");
    EXPECT_TRUE(posts_.empty()) << "a registration failure posts no inner-login failure";

    // Closing the screen counts as giving up: the login that has waited since the start of the
    // test ends with -101.
    service.CloseUI();
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.error->Code(), -101);
    EXPECT_FALSE(Manager().IsLoginRunning());
}

}  // namespace
}  // namespace zantrel::test

namespace zantrel::test {
namespace {

TEST_F(AccountFlowTest, ScreenRequestsWithoutANetworkModuleToastInsteadOfCrashing) {
    // Takes the network away after the fixture registered it, so each request below has to cope
    // with its absence.
    ModuleRegister::Service().UnRegister(ServiceIdentifier::Network);
    // Built on its own without a manager, so these four calls must get by without one.
    LoginService service(nullptr);
    std::vector<SendCodeStatus> statuses;
    service.SendVerificationCode("13800138000", CodeCategory::Phone, CodeAction::Login,
                                 [&](SendCodeStatus s) { statuses.push_back(s); });
    service.RetrievePassword("13800138000", "12345678", "1", CodeCategory::Phone);
    service.RevokeDeleteAccount();
    service.CommitInnerAccount("tester");
    // Sending is reported before the module finds that it cannot send, so Failure has to follow or
    // the screen would keep waiting.
    EXPECT_EQ(statuses, (std::vector<SendCodeStatus>{SendCodeStatus::Sending, SendCodeStatus::Failure}));
    // Four requests were made and each one shows its own toast.
    EXPECT_EQ(toasts_, std::vector<std::string>(4, "网络模块不可用"));
}

}  // namespace
}  // namespace zantrel::test
