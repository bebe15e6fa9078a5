// Lifecycle actions over the platform's restart tool and the application, and the address check.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AgentUrl.h"
#include "AgentsFixture.h"
#include "GameLifecycleAgent.h"
#include "LinuxRestartTool.h"
#include "RestartTool.h"

namespace agentstest {
namespace {

using zantrel::GameLifecycleAgent;
using zantrel::LifecycleAction;

// Records opened addresses instead of launching anything. The handler captures this fixture, so
// TearDown removes it before the fixture goes away.
class GameLifecycleAgentTest : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        engine::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        engine::Application::SetOpenURLHandler(nullptr);
        AgentsTest::TearDown();
    }

    // Changes the platform only; the channel settings chosen in SetUp stay loaded.
    void OnPlatform(engine::RuntimePlatform platform) {
        auto settings = engine::Application::settings();
        settings.platform = platform;
        engine::Application::Configure(settings);
    }

    std::vector<std::string> opened;
};

// Values that match no action are logged with their number, and the call neither quits nor leaves
// a restart pending.
TEST_F(GameLifecycleAgentTest, UnknownActionsOnlyWarn) {
    for (int value : {0, 4}) {
        GameLifecycleAgent::ExecuteAction(static_cast<LifecycleAction>(value));
        EXPECT_TRUE(logs.Contains("未知的错误类型: " + std::to_string(value), engine::LogType::Warning));
    }
    EXPECT_FALSE(engine::Application::isQuitRequested());
    EXPECT_FALSE(android::LinuxRestartTool::PendingRestart().has_value());
}

// A restart has two stages: RestartGame stores the arguments and asks for a quit, and
// ExecPendingRestart starts the program once the engine is gone. The replaced exec function
// records the call, so the test process keeps running. The argument "a b.json" checks that a space
// does not split an argument.
TEST_F(GameLifecycleAgentTest, RestartOnAndroidRunsTheSameProgramAgainAfterTheQuit) {
    const char* argv[] = {"grintax", "--data-dir", "/tmp/x", "--settings", "a b.json"};
    android::LinuxRestartTool::SaveArguments(5, argv);
    std::vector<std::pair<std::string, std::vector<std::string>>> execs;
    android::LinuxRestartTool::SetExecFunction([&](const std::string& path, const std::vector<std::string>& args) {
        execs.emplace_back(path, args);
        return 0;
    });

    GameLifecycleAgent::ExecuteAction(LifecycleAction::RestartGame);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_TRUE(execs.empty());  // nothing happens before the engine has stopped

    // Destroying the player stands for the engine having stopped, the point at which the exec may
    // happen.
    player.reset();
    EXPECT_TRUE(android::LinuxRestartTool::ExecPendingRestart());
    const std::vector<std::string> same(argv, argv + 5);
    ASSERT_EQ(execs.size(), 1u);
    EXPECT_EQ(execs[0].first, "/proc/self/exe");
    EXPECT_EQ(execs[0].second, same);
    // The pending restart is used up by the first call, so a second one finds nothing to run and
    // returns false.
    EXPECT_FALSE(android::LinuxRestartTool::ExecPendingRestart());  // once
}

// Exec returns only when it fails, so a result of -1 with errno set must be logged and handed back
// as false. No arguments were saved here, so the tool falls back to the process's own command
// line, which is never empty in a running test.
TEST_F(GameLifecycleAgentTest, AFailedExecIsLoggedAndReturns) {
    android::LinuxRestartTool::SetExecFunction([](const std::string&, const std::vector<std::string>&) {
        errno = ENOENT;
        return -1;
    });
    GameLifecycleAgent::Restart();  // argv from /proc/self/cmdline
    ASSERT_TRUE(android::LinuxRestartTool::PendingRestart().has_value());
    EXPECT_FALSE(android::LinuxRestartTool::PendingRestart()->empty());
    EXPECT_FALSE(android::LinuxRestartTool::ExecPendingRestart());
    EXPECT_TRUE(logs.Contains("[RestartTool] restart failed", engine::LogType::Error));
}

// Restart catches whatever goes wrong in the tool, logs it and asks for a quit, so a player is not
// left in a game that should have closed. One half uses a tool that throws, the other an empty
// maker, which supplies no tool at all.
TEST_F(GameLifecycleAgentTest, AFailingOrMissingRestartToolDegradesToQuit) {
    class Broken final : public android::RestartTool {
    public:
        void RestartApp() override { throw std::runtime_error("no such method"); }
    };
    {
        android::NativeClassOverride broken(android::RestartTool::kClassName, std::make_shared<Broken>());
        GameLifecycleAgent::Restart();
    }
    EXPECT_TRUE(logs.Contains("RestartApp failed: no such method", engine::LogType::Error));
    EXPECT_TRUE(engine::Application::isQuitRequested());

    // The text looked for next is also the start of the first failure's message, so the log has to
    // be emptied for the check to prove anything.
    logs.Clear();
    android::NativeClassOverride missing(android::RestartTool::kClassName, android::NativeClassFactory::Maker{});
    GameLifecycleAgent::Restart();
    EXPECT_TRUE(logs.Contains("RestartApp failed: ", engine::LogType::Error));
    EXPECT_FALSE(android::LinuxRestartTool::PendingRestart().has_value());
}

// The mini-game platform is tried first because a quit request stays set once made; in the other
// order its check could not pass. Only Android leaves a restart pending, and Linux simply quits.
TEST_F(GameLifecycleAgentTest, RestartElsewhereQuitsAndOnTheMiniGamePlatformDoesNothing) {
    OnPlatform(engine::RuntimePlatform::WebGLPlayer);
    GameLifecycleAgent::ExecuteAction(LifecycleAction::RestartGame);
    EXPECT_FALSE(engine::Application::isQuitRequested());
    OnPlatform(engine::RuntimePlatform::LinuxPlayer);
    GameLifecycleAgent::ExecuteAction(LifecycleAction::RestartGame);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_FALSE(android::LinuxRestartTool::PendingRestart().has_value());
}

TEST_F(GameLifecycleAgentTest, ExitQuits) {
    GameLifecycleAgent::ExecuteAction(LifecycleAction::ExitGame);
    EXPECT_TRUE(engine::Application::isQuitRequested());
}

// The address comes from the channel settings. Writing a script address there leaves the list at
// one entry and logs an error, and neither download asks for a quit.
TEST_F(GameLifecycleAgentTest, DownloadOpensOnlyAnAbsoluteWebAddress) {
    GameLifecycleAgent::ExecuteAction(LifecycleAction::DownloadGame);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://download.example.test/grintax"}));
    WriteSettings("javascript:alert(1)");
    GameLifecycleAgent::DownloadGame();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(logs.Contains("[GameLifecycleAgent] 下载地址 不是 http 或 https 的完整地址", engine::LogType::Error));
    EXPECT_FALSE(engine::Application::isQuitRequested());
}

// A successful exec replaces the whole process, so it runs in a forked child while the parent
// reads the exit status. This test uses no fixture, so no player exists when the process forks.
// The filter leaves this test out of the new run, so it does not fork again.
TEST(LinuxRestartToolTest, TheRealExecRunsThisProgramAgainWithTheSavedArguments) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const char* argv[] = {"sdk_agents_tests", "--gtest_filter=AgentUrlTest.*"};
        android::LinuxRestartTool::SaveArguments(2, argv);
        android::LinuxRestartTool().RestartApp();
        android::LinuxRestartTool::ExecPendingRestart();
        // _exit skips the exit handlers and stream flushing that the child inherited from the
        // parent. The value 99 tells a failed exec apart from the new run's own result.
        _exit(99);  // the exec failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the new run passed its one test
}

TEST_F(GameLifecycleAgentTest, AgentsOpenOnlyAbsoluteHttpAndHttpsAddresses) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://a.test/x?y=1", true},
        {"HTTP://A.TEST", true},
        {"http://127.0.0.1:18080/download", true},
        {"https://user@host.test/", true},
        {"https://[::1]:8080/", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"//host.test/x", false},
        {"ftp://host.test/f", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://host.test/a b", false},
        {"https://host.test/\n", false},
        {"market://details?id=x", false},
    };
    for (const auto& [url, ok] : cases) {
        opened.clear();
        EXPECT_EQ(zantrel::AgentUrl::Open(url, "测试地址"), ok) << url;
        EXPECT_EQ(opened, ok ? std::vector<std::string>{url} : std::vector<std::string>{}) << url;
    }
}

}  // namespace
}  // namespace agentstest
