// The real client (build/bin/grintax) against the in-process local servers serving a copy of the
// demo content: the whole start-up into the game code (its table, template pool, gameplay input and
// WebSocket) from an empty data folder and again from a warm cache, the start-ups that end in a
// dialog, the dialog's restart button, and the account login through the account API and again
// from the stored token.
#include <gtest/gtest.h>

#include "ClientStartupFixture.h"

namespace {

using namespace clientstartup;

TEST_F(ClientStartupTest, TheApiCodeLoginLogsTheGameInAndTheNextRunUsesTheStoredToken) {
    const std::string heartbeat = "POST /v1/native/heartbeat 200";
    const ClientRun first = RunClient({"--non-interactive", "--api-login", "code:13800138000:123456"},
                                      {"[account] api login: Success uid=", "[Game] 账号登录: Success"},
                                      [&] { return Requests(heartbeat) >= 1; });
    ASSERT_TRUE(first.gameRan) << first.log;
    const auto userId = accounts->UserIdOf("13800138000");
    ASSERT_TRUE(userId);
    EXPECT_NE(first.log.find("[account] api login: Success uid=" + *userId), std::string::npos) << first.log;
    // The API login comes before the game code runs: the boot waits for it.
    EXPECT_LT(first.log.find("[account] api login: Success"), first.log.find(kGameRunning));
    EXPECT_EQ(Requests("POST /v1/account/login_by_chk_code 200"), 1);
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 200"), 2);  // the API login's and the game's
    EXPECT_EQ(Requests(heartbeat), 1);
    // No token in the log (the server's tokens are JWTs: "eyJ..."), none readable in the records.
    EXPECT_EQ(first.log.find("eyJ"), std::string::npos) << first.log;
    const fs::path records = dir / "data" / "TSDKRecord_Mainland_1000000001.json";
    ASSERT_TRUE(fs::exists(records));
    const std::string stored = ReadText(records);
    EXPECT_EQ(stored.find("access_token"), std::string::npos);
    EXPECT_EQ(stored.find("eyJ"), std::string::npos);

    const ClientRun second = RunClient({"--non-interactive"}, {"[Game] 账号登录: Success"});
    ASSERT_TRUE(second.gameRan) << second.log;
    EXPECT_EQ(Requests("POST /v1/account/login_by_chk_code 200"), 1) << "no second login request";
    EXPECT_EQ(second.log.find("[account] api login"), std::string::npos);
}

// A restart whose stored token has expired on the server: the limit check is answered 401, the
// token is refreshed once and the check sent again.
TEST_F(ClientStartupTest, AfterARestartAnExpiredTokenIsRefreshedOnceAndTheCheckResent) {
    const ClientRun first = RunClient({"--non-interactive", "--api-login", "code:13800138000:123456"},
                                      {"[account] api login: Success uid=", "[Game] 账号登录: Success"});
    ASSERT_TRUE(first.gameRan) << first.log;
    clockAhead = 7200;  // the access token's lifetime
    const ClientRun second = RunClient({"--non-interactive"}, {"[Game] 账号登录: "});
    ASSERT_TRUE(second.gameRan) << second.log;
    EXPECT_NE(second.log.find("[Game] 账号登录: Success"), std::string::npos) << second.log;
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 401"), 1);
    EXPECT_EQ(Requests("POST /v1/account/refresh_token 200"), 1);
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 200"), 3);  // two in the first run, the resent one
    EXPECT_EQ(Requests("POST /v1/account/login_by_chk_code 200"), 1);
}

TEST_F(ClientStartupTest, AnAccountInItsCooldownStopsTheApiLoginUnlessTheHookRevokesTheDeletion) {
    const std::string login = std::string("code:") + kCooldownAccount + ":123456";
    struct Case {
        std::vector<std::string> cooldown;
        std::string outcome;
    } cases[] = {
        {{}, "[account] api login: Failed -3101 登录失败，账号被限制或封禁"},
        {{"--api-cooldown", "break"}, "[account] api login: Failed -3101 登录失败，账号被限制或封禁"},
        {{"--api-cooldown", "revoke"}, "[account] api login: Success uid="},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--non-interactive", "--api-login", login};
        args.insert(args.end(), c.cooldown.begin(), c.cooldown.end());
        const ClientRun run = RunClient(args, {"[account] api login: ", kGameRunning});
        ASSERT_TRUE(run.gameRan) << run.log;
        EXPECT_NE(run.log.find(c.outcome), std::string::npos)
            << (c.cooldown.empty() ? "no hook" : c.cooldown[1]) << "\n"
            << run.log;
    }
    EXPECT_EQ(Requests("POST /v1/native/recall_delete 200"), 1);
}

// A password login; the platform's account wrapper authorises the guest and the providers with
// identities the account server takes; the carrier answers its page first and then its token.
TEST_F(ClientStartupTest, PasswordGuestProviderAndCarrierApiLogins) {
    struct Case {
        const char* login;
        const char* request;
    } cases[] = {
        {"password:13100000000:pa:ss", "POST /v1/account/login_by_password 200"},
        {"guest", "POST /v2/account/login_by_guest 200"},
        {"provider:7", "POST /v2/account/login_by_wechat 200"},
        {"provider:3", "POST /v2/account/login_by_google_play 200"},
        {"provider:13", "POST /v3/account/login_by_one_tap 200"},
    };
    for (const auto& c : cases) {
        const ClientRun run =
            RunClient({"--non-interactive", "--api-login", c.login}, {"[account] api login: ", kGameRunning});
        ASSERT_TRUE(run.gameRan) << run.log;
        EXPECT_NE(run.log.find("[account] api login: Success uid="), std::string::npos) << c.login << "\n" << run.log;
        EXPECT_EQ(Requests(c.request), 1) << c.login;
    }
    // The one-tap token vouched for the carrier's number: that phone account is the one logged in.
    EXPECT_TRUE(accounts->UserIdOf("13800138000"));
}

TEST_F(ClientStartupTest, AFailedApiLoginIsLoggedAndTheStartUpGoesOn) {
    const ClientRun run = RunClient(
        {"--non-interactive", "--api-login", "code:13800138000:000000"},
        {"[account] api login: Failed ", kGameRunning, "[driver] 登录界面已显示，等待玩家操作", "[UI] TolvaLoginView"});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[account] api login: Failed 30002 验证码错误或已过期"), std::string::npos) << run.log;
    EXPECT_EQ(Requests("POST /v1/account/login_by_chk_code 400"), 1);
    // Nobody is logged in: the game's login opens the login screen, which waits for a player.
    EXPECT_NE(run.log.find("[UI] TolvaLoginView"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[Game] 账号登录: "), std::string::npos) << run.log;
}

// The real-name view for an account that is not certified, and the notice for a minor without time.
TEST_F(ClientStartupTest, ComplianceViewEntryAndTheMinorsNotice) {
    const std::string id = "110101199003074514";
    ClientRun run = RunClient({"--non-interactive", "--api-login",
                               std::string("code:") + kUncertifiedAccount + ":123456", "--realname", "测试用户:" + id},
                              {"[account] api login: Success", "[Game] 防沉迷: "},
                              // The server may log the request just after the client has its answer.
                              [&] { return Requests("POST /v1/native/fill_identity_auth 200") >= 1; });
    ASSERT_TRUE(run.gameRan) << run.log;
    // The driver filled the view in (it acts only on the shown "RealnameAuthView").
    EXPECT_NE(run.log.find("[driver] 输入身份证号"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[Game] 防沉迷: 可以游戏"), std::string::npos) << run.log;
    EXPECT_EQ(Requests("POST /v1/native/fill_identity_auth 200"), 1);
    EXPECT_EQ(run.log.find(id), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("测试用户"), std::string::npos) << run.log;
    // The page show reached the SDK's analytics file; the number is in no file of the data folder.
    bool pageShown = false;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "data")) {
        if (!entry.is_regular_file()) continue;
        const std::string text = ReadText(entry.path());
        EXPECT_EQ(text.find(id), std::string::npos) << entry.path();
        if (entry.path().filename() == "sdk_analysis.jsonl") pageShown = text.find("实名认证") != std::string::npos;
    }
    EXPECT_TRUE(pageShown);

    fs::remove_all(dir / "data");
    run = RunClient(
        {"--non-interactive", "--api-login", std::string("code:") + kMinorAccount + ":123456", "--tap-native-dialog"},
        {"[account] api login: Success", "[Game] 防沉迷: 已确认"});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[native] compliance dialog: 健康系统提示 | "), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[Game] 防沉迷: 已确认"), std::string::npos) << run.log;
}

// A guest opens the user centre once logged in; the kit's page shows its address, binds WeChat and
// closes; the guest became a regular account.
TEST_F(ClientStartupTest, AGuestBindsWeChatInTheUserCenter) {
    const ClientRun run =
        RunClient({"--non-interactive", "--api-login", "guest", "--user-center", "config,bind:wechat,close"},
                  {"[account] api login: Success", "[driver] user center: OnClosedAction", kGameRunning});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[usercenter] page http://127.0.0.1:"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("/game-user-center/home?isMainland=true&language="), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[usercenter] config accounts=1 current="), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[usercenter] bind:wechat: onSuccess"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[driver] user center: OnOpenAction"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[driver] user center: OnIdentityChangedAction"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("eyJ"), std::string::npos) << "no token in the log";
}

// The driver's log lines that hold the text.
static int DriverLinesWith(const std::string& log, const std::string& text) {
    int count = 0;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find("[driver]") != std::string::npos && line.find(text) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

TEST_F(ClientStartupTest, TheLoginScreenDrivenAsAPersonWould) {
    // A wrong code: the server's message as a toast, the screen stays.
    ClientRun run = RunClient({"--non-interactive", "--login-phone", "13800138000", "--login-code", "000000"},
                              {kGameRunning, "[driver] 点击 commitButton", "Text \"验证码错误或已过期\""});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[UI] TSDKToast"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[Game] 账号登录: "), std::string::npos) << run.log;
    // The driver tells neither the code nor the full number.
    EXPECT_EQ(DriverLinesWith(run.log, "000000"), 0) << run.log;
    EXPECT_EQ(DriverLinesWith(run.log, "13800138000"), 0) << run.log;
    EXPECT_NE(run.log.find("[driver] 输入手机号 138****8000"), std::string::npos) << run.log;

    // Closing it cancels the game's login.
    run = RunClient({"--non-interactive", "--tap", "closeButton"}, {kGameRunning, "[Game] 账号登录: "});
    EXPECT_NE(run.log.find("[Game] 账号登录: Cancelled -101 取消登录"), std::string::npos) << run.log;

    // The right code logs in; the next start needs no screen.
    run = RunClient({"--non-interactive", "--login-phone", "13800138000", "--login-code", "123456"},
                    {kGameRunning, "[Game] 账号登录: "});
    EXPECT_NE(run.log.find("[UI] TolvaLoginView"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[Game] 账号登录: Success"), std::string::npos) << run.log;
    EXPECT_EQ(DriverLinesWith(run.log, "123456"), 0) << run.log;
    run = RunClient({"--non-interactive"}, {kGameRunning, "[Game] 账号登录: "});
    EXPECT_NE(run.log.find("[Game] 账号登录: Success"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[UI] TolvaLoginView"), std::string::npos) << run.log;
}

// The line of the screen view that shows a widget, "" when it never showed.
std::string ShownLine(const std::string& log, const std::string& widget) {
    const auto at = log.find("  " + widget + "  ");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

TEST_F(ClientStartupTest, BannedAndCooldownAccountsMeetTheirPagesOnTheLoginScreen) {
    // A ban shows the limit page with its end (in the client's language) and waits there.
    ClientRun run = RunClient({"--non-interactive", "--login-phone", kBannedAccount, "--login-code", "123456"},
                              {kGameRunning, "LoginLimitView/contentText  Text"});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(ShownLine(run.log, "LoginLimitView/contentText").find("2100-01-01 12:00:00"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("[Game] 账号登录: "), std::string::npos) << run.log;

    // The deletion cooldown shows its page with the account's deletion dates.
    run = RunClient({"--non-interactive", "--login-phone", kCooldownAccount, "--login-code", "123456"},
                    {kGameRunning, "CoolDownTipsView/contentLabel  Text"});
    const std::string notice = ShownLine(run.log, "CoolDownTipsView/contentLabel");
    EXPECT_NE(notice.find("2100-01-01"), std::string::npos) << run.log;
    EXPECT_NE(ShownLine(run.log, "CoolDownTipsView/newView/activeBtn"), "") << run.log;
    EXPECT_EQ(run.log.find("[Game] 账号登录: "), std::string::npos) << run.log;

    // activeBtn revokes the deletion and the login goes on.
    run = RunClient(
        {"--non-interactive", "--login-phone", kCooldownAccount, "--login-code", "123456", "--tap", "activeBtn"},
        {kGameRunning, "[Game] 账号登录: "});
    EXPECT_NE(run.log.find("[driver] 点击 activeBtn"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("[Game] 账号登录: Success"), std::string::npos) << run.log;
    EXPECT_EQ(Requests("POST /v1/native/recall_delete 200"), 1);
}

TEST_F(ClientStartupTest, FromAnEmptyDataFolderIntoTheGameCodeAndAgainFromTheWarmCache) {
    // In the order the game code tells them.
    const std::vector<std::string> gameSteps = {
        "[Game] Main started",
        "[Game] 配置表 Assets/Bundle/Configs/Game/Level: 3 行 (id,name,unlock_level,reward)",
        "[Game] Assets/Bundle/Configs/Game/Level id=2: 港口, 北区",
        kGameRunning,
        "[Game] 游戏输入已开启",
        "[client] 按键 space",
        "[Game] 输入: Jump",
    };
    // These come as they arrive.
    const std::vector<std::string> sessionSteps = {
        "[Game] 模板池取出 HitEffect(Clone)", "[Game] 模板池复用 HitEffect(Clone)", "[Game] 已连接游戏服务器",
        R"([Game] 服务器消息: {"type":"welcome","server":"grintax-devserver"})",
        R"([Game] 服务器消息: {"type":"hello","client":"grintax"})"};
    const DemoRun demo = ReadDemoRun();
    ASSERT_FALSE(demo.steps.empty()) << "scripts/demo-steps.txt";
    const std::vector<std::string>& demoSteps = demo.steps;
    std::vector<std::string> all = gameSteps;
    all.insert(all.end(), sessionSteps.begin(), sessionSteps.end());
    all.insert(all.end(), demoSteps.begin(), demoSteps.end());

    std::vector<std::string> args = {"--non-interactive"};
    args.insert(args.end(), demo.args.begin(), demo.args.end());
    // The run also waits for the two taps to reach the analytics output as heat-map clicks (the
    // login screen's own clicks, made before them, left aside).
    const auto clicks = [this] {
        const std::string events = ReadText(dir / "data" / "TolvaDB" / "events.jsonl");
        std::vector<std::string> out;
        const std::regex click("\"event\":\"#page_btn_clicks\",\"properties\":(\\{[^}]*\\})");
        for (auto it = std::sregex_iterator(events.begin(), events.end(), click); it != std::sregex_iterator(); ++it)
            if ((*it)[1].str().find("\"#click_path\":\"TolvaLoginView") == std::string::npos)
                out.push_back((*it)[1].str());
        return out;
    };
    const ClientRun cold = RunClient(args, all, [&] { return clicks().size() >= 2; });
    ASSERT_TRUE(cold.gameRan) << cold.log;
    // --tap-at 1200,200 hits the ground below the lobby, --tap-button its button's label; one A/B
    // request answered both reads of the lobby theme.
    const auto taps = clicks();
    ASSERT_EQ(taps.size(), 2u) << cold.log;
    EXPECT_NE(
        taps[0].find(
            R"("#location_x":1200,"#location_y":200,"#page_name":"Launch","#click_path":"GameWorldLayer(Clone)->Ground","#click_text":"")"),
        std::string::npos)
        << taps[0];
    EXPECT_NE(
        taps[1].find(
            R"("#click_path":"UIRoot(Clone)->UILobby(Clone)->Buttons->StartButton->Label","#click_text":"开始游戏")"),
        std::string::npos)
        << taps[1];
    EXPECT_EQ(Requests(std::string("POST ") + devserver::ABTestEndpoints::kPath + " 200"), 1);
    size_t at = 0;
    for (const auto& step : gameSteps) {
        at = cold.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << cold.log;
    }
    for (const auto& step : sessionSteps) EXPECT_NE(cold.log.find(step), std::string::npos) << step << "\n" << cold.log;
    for (const auto& step : demoSteps)
        EXPECT_NE(cold.log.find(step), std::string::npos) << "demo step " << step << "\n" << cold.log;
    EXPECT_EQ(cold.log.find("[Game] 模板池没有复用"), std::string::npos) << cold.log;
    EXPECT_NE(cold.log.find("LoadHotAssembies: 已经加载完所有 Hot Update Assembly"), std::string::npos);
    EXPECT_EQ(cold.log.find("[launch] dialog"), std::string::npos);
    EXPECT_GT(cold.files, 0);
    // The launcher's steps reached the analytics output as they happened, the game code last.
    const std::vector<int> steps = LoginSteps(dir / "data");
    EXPECT_EQ(std::set<int>(steps.begin(), steps.end()), (std::set<int>{4, 7, 8, 12, 18, 19, 20, 21, 22, 23, 25, 28}));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 4);
    EXPECT_EQ(steps.back(), 8);

    const ClientRun warm = RunClient();
    ASSERT_TRUE(warm.gameRan) << warm.log;
    EXPECT_EQ(warm.files, 0);
    EXPECT_NE(warm.log.find("需要下载的 AB 数量：0 文本数量：0"), std::string::npos);
}

TEST_F(ClientStartupTest, TheErrorDialogsRestartButtonStartsTheClientAgain) {
    // The game-info server fails every attempt of the first run; the restarted run gets through.
    devserver::Fault failing;
    failing.status = 500;
    failing.firstN = 3;
    server->SetFault(std::string(devserver::GameInfoEndpoints::kPrefix) + "*", failing);
    const ClientRun run = RunClient({"--tap-dialog-button"});
    ASSERT_TRUE(run.gameRan) << run.log;
    const std::vector<std::string> order = {"[launch] dialog 1 (GameInfoFail)", "[client] 点击启动弹窗按钮 ",
                                            "[RestartTool] restart after quit", "application quit",
                                            "[boot] InitTolvaPrivacy",          kGameRunning};
    size_t at = 0;
    for (const auto& step : order) {
        at = run.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << run.log;
    }
    // The same process image ran twice: two first boot tasks, one dialog.
    size_t boots = 0;
    for (size_t p = run.log.find("[boot] InitTolvaPrivacy"); p != std::string::npos;
         p = run.log.find("[boot] InitTolvaPrivacy", p + 1))
        ++boots;
    EXPECT_EQ(boots, 2u);
    EXPECT_EQ(run.log.find("[launch] dialog", run.log.find("[RestartTool]")), std::string::npos);
}

TEST_F(ClientStartupTest, StartUpsThatEndInADialog) {
    struct Case {
        const char* name;
        std::function<void()> script;
        const char* dialog;
    };
    const std::vector<Case> cases = {
        {"servers in maintenance", [this] { gameInfo->SetVersions("4.3.11", "4.3.10"); },
         "[launch] dialog 3 (ServerMaintain): 服务器维护中，请稍后再试\n4.3.11 -> 4.3.10"},
        {"client too old", [this] { gameInfo->SetVersions("4.3.12", "4.3.12"); },
         "[launch] dialog 2 (VersionLow): 当前版本过低，请下载最新版本进行更新\n4.3.11 -> 4.3.12"},
        {"a corrupted file on the CDN",
         [this] {
             // The base bundle (path hash 43df598208) under its content hash.
             for (const auto& e : fs::recursive_directory_iterator(dir / "cdn" / "StreamingAssets" / "file")) {
                 if (e.path().filename() == "43df598208.bundle") WriteText(e.path(), "tampered");
             }
         },
         "[launch] dialog 11 (DownloadAssetFail): 资源下载失败，请检查网络后重试"},
        {"a table whose signature does not verify",
         [this] { WriteText(dir / "cdn" / "StreamingAssets" / "index" / "demo.sig", std::string(64, '\0')); },
         "[launch] dialog 8 (ABBaseInfoFail): 基础资源版本校验失败，请重新启动游戏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.script();
        const ClientRun run = RunClient();
        EXPECT_FALSE(run.gameRan);
        EXPECT_EQ(run.exitCode, 3) << run.log;
        EXPECT_NE(run.log.find(c.dialog), std::string::npos) << run.log;
    }
}

}  // namespace

namespace clientstartup {

// --live-link: the analyzer starts with its console and asks for the live link; the devserver's
// script streams its records, asks for the report (saved and uploaded) and closes the link.
TEST_F(ClientStartupTest, ALiveLinkRunTakesTheServersScriptToItsUploadAndANormalClose) {
    const auto closed = [this] {
        const auto lines = liveLink->Lines();
        return std::find(lines.begin(), lines.end(), "live link: closed 1000") != lines.end();
    };
    const ClientRun run = RunClient({"--non-interactive", "--live-link"}, {kGameRunning}, closed);
    ASSERT_TRUE(run.gameRan) << run.log;
    const auto lines = liveLink->Lines();
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines) << run.log;
    std::smatch greeting;
    ASSERT_TRUE(
        std::regex_match(lines[0], greeting, std::regex("live link: greeting 0\\.4\\.5 (\\S+_[0-9]{13}) (\\S+)")))
        << lines[0];
    EXPECT_EQ(greeting[1].str(), greeting[2].str());
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 1, lines.end()),
        (std::vector<std::string>{"live link: 4 records", "live link: up_report_success", "live link: closed 1000"}));
    // The report the server asked for carries the greeting's id.
    const auto uploads = analysis->Uploads();
    ASSERT_FALSE(uploads.empty()) << run.log;
    EXPECT_EQ(uploads.back().liveLinkId, greeting[1].str());
    EXPECT_GE(uploads.back().records, 4u);
}

}  // namespace clientstartup
