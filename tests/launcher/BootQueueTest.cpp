#include <regex>
#include <stdexcept>

#include "GameObject.h"
#include "LaunchFixture.h"

using launchtest::LaunchTest;
using zantrel::Launch;

namespace {

std::shared_ptr<engine::Template> MakeTemplate(const std::string& name, const runtime::Json& components) {
    runtime::Json root = {{"name", name}, {"components", components}};
    return engine::Template::Create("Test/" + name, root, {});
}

class BootQueueTest : public LaunchTest {};

class EditorBootTest : public LaunchTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        editor = GetParam();
        LaunchTest::SetUp();
    }
};

}  // namespace

TEST_F(BootQueueTest, StoredPlayerIdIsKept) {
    engine::PlayerPrefs::SetString("PlayerUID", "1600000000-abcdefabcdefabc");
    auto launch = AddBootObject();
    player->RunFrames(1);
    EXPECT_EQ(launch->playerUid(), "1600000000-abcdefabcdefabc");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUID"), "1600000000-abcdefabcdefabc");
}

TEST_F(BootQueueTest, EmptyStoredPlayerIdIsReplacedOnce) {
    engine::PlayerPrefs::SetString("PlayerUID", "");
    auto launch = AddBootObject();
    player->RunFrames(1);
    const std::string uid = launch->playerUid();
    EXPECT_TRUE(std::regex_match(uid, std::regex("1700000000-[0-9a-f]{15}"))) << uid;
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerUID"), uid);
    launch->InitPlayerUID();
    EXPECT_EQ(launch->playerUid(), uid);
}

TEST_F(BootQueueTest, ResolutionScaleOfTheScreen) {
    struct Case {
        std::optional<float> stored;
        int width;
        int height;
    };
    const Case cases[] = {
        {std::nullopt, 1920, 864}, {0.8f, 1920, 864}, {0.5f, 1200, 540},  {1.0f, 2400, 1080},
        {0.0f, 1920, 864},         {1.5f, 1920, 864}, {-1.0f, 1920, 864}, {std::nanf(""), 1920, 864},
    };
    auto launch = AddBootObject();
    player->RunFrames(1);
    for (const auto& c : cases) {
        if (c.stored)
            engine::PlayerPrefs::SetFloat("ResolutionScale", *c.stored);
        else
            engine::PlayerPrefs::DeleteKey("ResolutionScale");
        launch->ApplyResolution();
        EXPECT_EQ(engine::Screen::width(), c.width) << (c.stored ? *c.stored : -99.0f);
        EXPECT_EQ(engine::Screen::height(), c.height) << (c.stored ? *c.stored : -99.0f);
    }
}

TEST_F(BootQueueTest, OneBootTaskStartsPerFrame) {
    launchTemplate = MakeTemplate("UIGameLanuchInfo", runtime::Json::array({{{"type", "GameLaunchInfo"}}}));
    auto launch = AddBootObject();
    player->RunFrames(6);
    // The privacy agent answers inside Init; the next task still waits for the next frame.
    EXPECT_EQ(FrameOf("privacyInit release"), 1);
    EXPECT_EQ(FrameOf("crashReportInit 正式服 4.3.11"), 2);
    EXPECT_EQ(FrameOf("crashReportSetUid " + launch->playerUid()), 2);
    EXPECT_EQ(FrameOf("analyticsInit release"), 3);
    EXPECT_EQ(FrameOf("perfInit client-token 0 登录游戏 noconsole"), 4);
    EXPECT_EQ(FrameOf("loadGameLanuchInfo"), 5);
    ASSERT_NE(launch->gameLanuchInfo(), nullptr);
    EXPECT_TRUE(launch->tasks().empty());
    // The start sequence ran before the first task, in order.
    EXPECT_LT(FrameOf("lodInit"), FrameOf("crashReportInit"));
    EXPECT_EQ(calls.front(), "lodInit");
    EXPECT_EQ(calls[1], "assetClientInit");
    EXPECT_EQ(Launch::instance(), launch);
}

TEST_F(BootQueueTest, EachTaskIsWrappedInASampleAndLogLine) {
    auto launch = AddBootObject();
    player->RunFrames(2);
    const std::vector<std::string> expected = {"perfBeginSample 初始化：InitCrashReport",
                                               "perfSetLog 初始化：InitCrashReport", "crashReportInit 正式服 4.3.11",
                                               "crashReportSetUid " + launch->playerUid(),
                                               "perfEndSample 初始化：InitCrashReport"};
    auto begin = std::find(calls.begin(), calls.end(), expected.front());
    ASSERT_NE(begin, calls.end());
    EXPECT_EQ(std::vector<std::string>(begin, begin + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST_F(BootQueueTest, LaterPrivacyAnswerCompletesItsOwnTaskOnly) {
    privacyAnswersAtOnce = false;
    onAnalyticsInit = [] { throw std::runtime_error("analytics down"); };
    auto launch = AddBootObject();
    player->RunFrames(3);
    EXPECT_FALSE(Called("crashReportInit"));  // waiting for the agreement
    ASSERT_TRUE(privacyDone);
    privacyDone();
    player->RunFrames(3);
    EXPECT_TRUE(Called("crashReportInit"));
    EXPECT_TRUE(Called("analyticsInit"));
    // A stray second answer must not revive the stopped boot.
    privacyDone();
    player->RunFrames(3);
    EXPECT_FALSE(Called("perfInit"));
}

TEST_F(BootQueueTest, ThrowingInitTolvaDBStopsTheBoot) {
    onAnalyticsInit = [] { throw std::runtime_error("analytics down"); };
    launchTemplate = MakeTemplate("UIGameLanuchInfo", runtime::Json::array({{{"type", "GameLaunchInfo"}}}));
    auto launch = AddBootObject();
    player->RunFrames(10);
    EXPECT_TRUE(logs.Contains("启动任务异常:InitTolvaDB ,exception:std::runtime_error: analytics down",
                              engine::LogType::Error));
    EXPECT_TRUE(Called("perfEndSample 初始化：InitTolvaDB"));
    EXPECT_FALSE(Called("perfInit"));
    EXPECT_FALSE(Called("loadGameLanuchInfo"));
    EXPECT_EQ(launch->gameLanuchInfo(), nullptr);
    EXPECT_EQ(launch->curTask()->taskName(), "InitTolvaDB");
    EXPECT_FALSE(launch->curTask()->IsCompleted());
}

TEST_F(BootQueueTest, LoadMainStartsTheFrameAfterTheEndTask) {
    for (int kind = 0; kind <= 12; ++kind) {  // every launch task ends at once
        zantrel::GameLaunchInfo::SetTaskHandler(static_cast<zantrel::GameLaunchInfo::LanuchTaskEnum>(kind),
                                                [](zantrel::GameLaunchInfo& screen) { screen.SetNextTask(); });
    }
    launchTemplate = MakeTemplate("UIGameLanuchInfo", runtime::Json::array({{{"type", "GameLaunchInfo"}}}));
    mainTemplate = MakeTemplate("Main", runtime::Json::array());
    auto launch = AddBootObject();
    int endFrame = -1;
    for (int i = 0; i < 60 && endFrame < 0; ++i) {
        player->RunFrames(1);
        auto screen = launch->gameLanuchInfo();
        if (screen && screen->currentTask() &&
            screen->currentTask()->TaskEnum() == zantrel::GameLaunchInfo::LanuchTaskEnum::End) {
            endFrame = engine::Time::frameCount();
        }
    }
    ASSERT_GT(endFrame, 0);
    EXPECT_FALSE(Called("loadMain"));
    player->RunFrames(3);
    EXPECT_EQ(FrameOf("loadMain"), endFrame + 1);
    EXPECT_EQ(CountOf("loadMain"), 1);
    EXPECT_EQ(FrameOf("reportLoginLog LoadMain 8"), endFrame + 1);
    auto main = engine::GameObject::Find("Main(Clone)");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->transform()->position(), engine::Vector3::zero());
    // Every boot task and launch task ran; the launch screen stays until the game hides it.
    EXPECT_NE(launch->gameLanuchInfo(), nullptr);
    auto screenObject = launch->gameLanuchInfo()->gameObject();
    Launch::HideGameLanuchUI();
    EXPECT_EQ(launch->gameLanuchInfo(), nullptr);
    player->RunFrames(1);
    EXPECT_FALSE(engine::IsAlive(screenObject));
}

TEST_F(BootQueueTest, MissingTemplatesAreLogged) {
    auto launch = AddBootObject();
    player->RunFrames(6);
    EXPECT_TRUE(logs.Contains("加载 GameLaunchInfo 失败", engine::LogType::Error));
    EXPECT_EQ(launch->gameLanuchInfo(), nullptr);
    EXPECT_TRUE(launch->tasks().empty());
    launch->LoadMain();
    EXPECT_TRUE(logs.Contains("加载 Main 失败", engine::LogType::Error));
}

TEST_F(BootQueueTest, AnalyzerAlreadyRunningSkipsItsTask) {
    perfInitialised = true;
    AddBootObject();
    player->RunFrames(5);
    EXPECT_FALSE(Called("perfInit"));
    EXPECT_FALSE(Called("reportLoginLog InitPerfanalyzer"));
    EXPECT_TRUE(Called("reportLoginLog InitGameLaunchInfo 7"));
}

TEST_P(EditorBootTest, EditorKeepsAnalyticsOffAndShowsTheConsole) {
    auto launch = AddBootObject();
    player->RunFrames(5);
    EXPECT_EQ(Called("analyticsSetEnabled true"), !editor);
    EXPECT_TRUE(Called(std::string("perfInit client-token 0 登录游戏 ") + (editor ? "console" : "noconsole")));
    EXPECT_EQ(Called("perfEnabledOnlyConsoleSaveReport true"), editor);
    EXPECT_TRUE(Called("perfSetGameVersion 4.3.11"));
    EXPECT_TRUE(Called("perfSetBuildPackageName 正式服"));
    EXPECT_TRUE(Called("perfSetPlayerId " + launch->playerUid()));
}

INSTANTIATE_TEST_SUITE_P(EditorOrDevice, EditorBootTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Editor" : "Device"; });

TEST_F(BootQueueTest, DebugConsoleButtonsFollowTheStoredLevels) {
    struct Case {
        int storedLevel;
        int lod;
        const char* levelLabel;
        int levelStored;
        const char* lodLabel;
        const char* lodSet;
    };
    const Case cases[] = {
        {0, 0, "热更资源", -1, "低清资源", "setLodAssetType 1"},
        {-1, 1, "全量资源", 0, "高清资源", "setLodAssetType 0"},
        {2, 5, "全量资源", 0, "低清资源", "setLodAssetType 1"},
    };
    auto launch = AddBootObject();
    player->RunFrames(4);
    ASSERT_TRUE(featuresStarted);
    for (const auto& c : cases) {
        engine::PlayerPrefs::SetInt("LocalSaveAssetLevel", c.storedLevel);
        lodType = c.lod;
        buttons.clear();
        calls.clear();
        frames.clear();
        featuresStarted();
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0].first, "资源详细信息");
        buttons[0].second(0);
        EXPECT_TRUE(Called("perfStartResourceAssetsCheck"));
        EXPECT_EQ(buttons[1].first, c.levelLabel);
        buttons[1].second(0);
        buttons[1].second(0);  // the level read at set-up decides: a second press stores the same
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalSaveAssetLevel"), c.levelStored);
        EXPECT_EQ(buttons[2].first, c.lodLabel);
        buttons[2].second(0);
        EXPECT_TRUE(Called(c.lodSet));
    }
}

TEST_F(BootQueueTest, ServerBuildQueuesItsThreeTasks) {
    auto go = engine::GameObject::Create("Server");
    auto launch = go->AddComponent<Launch>();
    launch->StartServer();
    ASSERT_EQ(launch->tasks().size(), 3u);
    EXPECT_EQ(launch->tasks()[0]->taskName(), "InitCrashReport");
    EXPECT_EQ(launch->tasks()[1]->taskName(), "InitTolvaDB");
    EXPECT_EQ(launch->tasks()[2]->taskName(), "LoadMain");
    for (const auto& t : launch->tasks()) EXPECT_TRUE(t->autoComplete());
}

namespace {

// A neighbour left out of the boot object's services.
struct Missing {
    const char* name;
    std::function<void(zantrel::LaunchServices&)> drop;
    const char* error;    // the failure logged
    const char* stuckAt;  // the boot task left incomplete; "" when no task starts
};

class MissingNeighbourTest : public LaunchTest, public ::testing::WithParamInterface<Missing> {};

}  // namespace

TEST_P(MissingNeighbourTest, FailsTheTaskThatNeedsItAndStopsTheBoot) {
    GetParam().drop(services);
    auto launch = AddBootObject();
    player->RunFrames(8);
    EXPECT_TRUE(logs.Contains(GetParam().error));
    EXPECT_FALSE(Called("crashReportInit"));
    EXPECT_FALSE(Called("loadGameLanuchInfo"));
    if (*GetParam().stuckAt == '\0') {
        EXPECT_EQ(launch->curTask(), nullptr);
    } else {
        ASSERT_NE(launch->curTask(), nullptr);
        EXPECT_EQ(launch->curTask()->taskName(), GetParam().stuckAt);
        EXPECT_FALSE(launch->curTask()->IsCompleted());
        EXPECT_TRUE(logs.Contains(std::string("启动任务异常:") + GetParam().stuckAt, engine::LogType::Error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachNeighbour, MissingNeighbourTest,
    ::testing::Values(Missing{"Agents", [](zantrel::LaunchServices& s) { s.agents.reset(); },
                              "launch agents not provided", "InitTolvaPrivacy"},
                      Missing{"Analyzer", [](zantrel::LaunchServices& s) { s.analyzer.reset(); },
                              "launch analyzer not provided", "InitTolvaPrivacy"},
                      // The asset sources are chosen in the start sequence, before any task is queued.
                      Missing{"Assets", [](zantrel::LaunchServices& s) { s.assets.reset(); },
                              "launch asset layer not provided", ""}),
    [](const ::testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });
