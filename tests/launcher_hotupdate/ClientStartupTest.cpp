// The real client (build/bin/grintax) against the in-process local servers serving a copy of the
// demo content: the whole start-up into the game code (its table, template pool, gameplay input and
// WebSocket) from an empty data folder and again from a warm cache, the start-ups that end in a
// dialog, the dialog's restart button, and the account login through the account API and again
// from the stored token.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Server.h"
#include "endpoints/ABTestEndpoints.h"
#include "endpoints/AccountEndpoints.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/GameInfoEndpoints.h"
#include "endpoints/GameSocketEndpoints.h"
#include "endpoints/PerfAnalyzerEndpoints.h"
#include "endpoints/PrivacyEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kContent = ZT_DEMO_CONTENT;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

fs::path Client() { return fs::path(std::getenv("ZT_BUILD_DIR")) / "bin" / "grintax"; }

constexpr const char* kGameRunning = "[Game] running after";
constexpr const char* kCooldownAccount = "13900002002";

// The demo's run of the client (scripts/demo-steps.txt, which scripts/demo reads too): the client's
// arguments and what the game code logs once it runs.
struct DemoRun {
    std::vector<std::string> args;
    std::vector<std::string> steps;
};

DemoRun ReadDemoRun() {
    std::ifstream in(fs::path(std::getenv("ZT_SOURCE_DIR")) / "scripts" / "demo-steps.txt");
    DemoRun run;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("args ")) {
            std::istringstream words(line.substr(5));
            for (std::string word; words >> word;) run.args.push_back(word);
        } else if (line.starts_with("step ")) {
            run.steps.push_back(line.substr(5));
        }
    }
    return run;
}

// The step ids of the "login_client" events in the analytics output of the data folder, in order.
std::vector<int> LoginSteps(const fs::path& data) {
    const std::string events = ReadText(data / "TolvaDB" / "events.jsonl");
    std::vector<int> steps;
    const std::regex step("\"event\":\"login_client\",\"properties\":\\{[^}]*\"step_id\":([0-9]+)");
    for (auto it = std::sregex_iterator(events.begin(), events.end(), step); it != std::sregex_iterator(); ++it)
        steps.push_back(std::stoi((*it)[1].str()));
    return steps;
}

struct ClientRun {
    bool gameRan = false;
    int exitCode = -1;  // -1: stopped by the test after the game code ran
    std::string log;
    int files = -1;
};

class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("client-startup-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "cdn");
        fs::copy(kContent, dir / "cdn", fs::copy_options::recursive);
        devserver::ServerOptions options;
        options.content = dir / "cdn";
        options.accessLog = [this](const std::string& line) {
            std::lock_guard lock(accessMutex);
            accessLines.push_back(line);
        };
        server = std::make_unique<devserver::Server>(options);
        gameInfo = devserver::GameInfoEndpoints::ForContent(dir / "cdn");
        devserver::AccountSettings accountSettings;
        accountSettings.apps = devserver::SdkAppTable::WithDemoApp();
        // The account server's clock runs with the wall clock, ahead by what a test moves it on.
        accountSettings.now = [this] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
                   clockAhead.load();
        };
        // An account in its deletion cooldown.
        accountSettings.book.accounts.push_back({.account = kCooldownAccount, .limit = 2002, .deadline = 4102444800});
        // An account with a password.
        accountSettings.book.accounts.push_back({.account = "13100000000", .password = "pa:ss"});
        accounts = std::make_shared<devserver::AccountEndpoints>(accountSettings);
        devserver::RegisterSdkCoreEndpoints(*server, {accountSettings.apps, nullptr});
        devserver::RegisterAccountEndpoints(*server, accounts);
        devserver::RegisterPerfAnalyzerEndpoints(*server);
        devserver::RegisterGameInfoEndpoints(*server, gameInfo);
        devserver::RegisterPrivacyEndpoints(*server);
        devserver::RegisterAnnouncementEndpoints(*server);
        // The A/B server with the key pairs of the package's settings, as the demo's servers have.
        devserver::RegisterABTestEndpoints(
            *server, std::make_shared<devserver::ABTestEndpoints>(devserver::ABTestEndpoints::KeysFromSettingsFile(
                         fs::path(std::getenv("ZT_SOURCE_DIR")) / "resources/ChannelSettings/ChannelSettings.json")));
        devserver::RegisterGameSocketEndpoints(*server);
        server->Start();
        WriteSettings();
    }
    void TearDown() override {
        server.reset();
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // The package's settings moved to the local servers and the content's key.
    void WriteSettings() {
        const std::string port = std::to_string(server->Port());
        std::string s = ReadText(fs::path(std::getenv("ZT_SOURCE_DIR")) / "resources/ChannelSettings/ChannelSettings.json");
        const std::string wsPort = std::to_string(server->WebSocketPort());
        s = ReplaceAll(s, "\"liveLinkPort\": 18081", "\"liveLinkPort\": " + wsPort);
        s = ReplaceAll(s, "ws://127.0.0.1:18081", "ws://127.0.0.1:" + wsPort);
        s = ReplaceAll(s, "\"devPort\": 18080", "\"devPort\": " + port);
        s = ReplaceAll(s, "127.0.0.1:18080", "127.0.0.1:" + port);
        const std::string build = ReadText(dir / "cdn" / "content-build.json");
        std::smatch key;
        ASSERT_TRUE(std::regex_search(build, key, std::regex("\"publicKey\": *\"([0-9a-f]+)\"")));
        s = std::regex_replace(s, std::regex("\"contentPublicKey\": *\"[^\"]*\""), "\"contentPublicKey\": \"" + key[1].str() + "\"");
        s = std::regex_replace(s, std::regex("\"cdnUrl\": *\"[^\"]*\""), "\"cdnUrl\": \"http://127.0.0.1:" + port + "\"");
        WriteText(dir / "settings.json", s);
    }

    // How many access-log lines are exactly `line`.
    int Requests(const std::string& line) {
        std::lock_guard lock(accessMutex);
        return static_cast<int>(std::count(accessLines.begin(), accessLines.end(), line));
    }

    // Runs the client on the data folder with the extra arguments until the log holds every one
    // of `markers` and `done` (when given) holds (then stops it), the client ends, or three
    // minutes pass (a sanitizer build is slow).
    ClientRun RunClient(const std::vector<std::string>& extra = {"--non-interactive"},
                        const std::vector<std::string>& markers = {kGameRunning}, std::function<bool()> done = {}) {
        const std::string logFile = (dir / "client.log").string();
        std::vector<std::string> args = {Client().string(), "--data-dir", (dir / "data").string(), "--settings",
                                         (dir / "settings.json").string(), "--show-ui", "--accept-agreement",
                                         "--seconds", "180"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ClientRun run;
        if (spawned != 0) return run;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        int status = 0;
        bool exited = false;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            const std::string log = ReadText(logFile);
            if (std::all_of(markers.begin(), markers.end(), [&](const std::string& m) { return log.find(m) != std::string::npos; }) &&
                (!done || done()))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
        run.log = ReadText(logFile);
        run.gameRan = run.log.find(kGameRunning) != std::string::npos;
        std::smatch files;
        if (std::regex_search(run.log, files, std::regex("下载统计: files=([0-9]+)"))) run.files = std::stoi(files[1].str());
        return run;
    }

    fs::path dir;
    std::mutex accessMutex;
    std::vector<std::string> accessLines;
    std::shared_ptr<devserver::AccountEndpoints> accounts;
    std::atomic<std::int64_t> clockAhead{0};
    std::unique_ptr<devserver::Server> server;  // after what its threads touch: it goes first
    std::shared_ptr<devserver::GameInfoEndpoints> gameInfo;
};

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
        EXPECT_NE(run.log.find(c.outcome), std::string::npos) << (c.cooldown.empty() ? "no hook" : c.cooldown[1]) << "\n" << run.log;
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
        const ClientRun run = RunClient({"--non-interactive", "--api-login", c.login}, {"[account] api login: ", kGameRunning});
        ASSERT_TRUE(run.gameRan) << run.log;
        EXPECT_NE(run.log.find("[account] api login: Success uid="), std::string::npos) << c.login << "\n" << run.log;
        EXPECT_EQ(Requests(c.request), 1) << c.login;
    }
    // The one-tap token vouched for the carrier's number: that phone account is the one logged in.
    EXPECT_TRUE(accounts->UserIdOf("13800138000"));
}

TEST_F(ClientStartupTest, AFailedApiLoginIsLoggedAndTheStartUpGoesOn) {
    const ClientRun run = RunClient({"--non-interactive", "--api-login", "code:13800138000:000000"},
                                    {"[account] api login: Failed ", kGameRunning, "[Game] 账号登录: "});
    ASSERT_TRUE(run.gameRan) << run.log;
    EXPECT_NE(run.log.find("[account] api login: Failed 30002 验证码错误或已过期"), std::string::npos) << run.log;
    EXPECT_EQ(Requests("POST /v1/account/login_by_chk_code 400"), 1);
    // Nobody is logged in, and this build has no login screen: the game hears the failure with its
    // code and message.
    EXPECT_NE(run.log.find("[Game] 账号登录: Failed -1 登录界面加载失败"), std::string::npos) << run.log;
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
    // The run also waits for the two taps to reach the analytics output as heat-map clicks.
    const auto clicks = [this] {
        const std::string events = ReadText(dir / "data" / "TolvaDB" / "events.jsonl");
        std::vector<std::string> out;
        const std::regex click("\"event\":\"#page_btn_clicks\",\"properties\":(\\{[^}]*\\})");
        for (auto it = std::sregex_iterator(events.begin(), events.end(), click); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1].str());
        return out;
    };
    const ClientRun cold = RunClient(args, all, [&] { return clicks().size() >= 2; });
    ASSERT_TRUE(cold.gameRan) << cold.log;
    // --tap-at 1200,200 hits the ground below the lobby, --tap-button its button's label; one A/B
    // request answered both reads of the lobby theme.
    const auto taps = clicks();
    ASSERT_EQ(taps.size(), 2u) << cold.log;
    EXPECT_NE(taps[0].find(R"("#location_x":1200,"#location_y":200,"#page_name":"Launch","#click_path":"GameWorldLayer(Clone)->Ground","#click_text":"")"),
              std::string::npos) << taps[0];
    EXPECT_NE(taps[1].find(R"("#click_path":"UIRoot(Clone)->UILobby(Clone)->Buttons->StartButton->Label","#click_text":"开始游戏")"),
              std::string::npos) << taps[1];
    EXPECT_EQ(Requests(std::string("POST ") + devserver::ABTestEndpoints::kPath + " 200"), 1);
    size_t at = 0;
    for (const auto& step : gameSteps) {
        at = cold.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << cold.log;
    }
    for (const auto& step : sessionSteps) EXPECT_NE(cold.log.find(step), std::string::npos) << step << "\n" << cold.log;
    for (const auto& step : demoSteps) EXPECT_NE(cold.log.find(step), std::string::npos) << "demo step " << step << "\n" << cold.log;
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
                                            "[boot] InitTolvaPrivacy", kGameRunning};
    size_t at = 0;
    for (const auto& step : order) {
        at = run.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << run.log;
    }
    // The same process image ran twice: two first boot tasks, one dialog.
    size_t boots = 0;
    for (size_t p = run.log.find("[boot] InitTolvaPrivacy"); p != std::string::npos; p = run.log.find("[boot] InitTolvaPrivacy", p + 1))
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
