/*
 * Tests the launch screen's task queue, error dialog and progress display by stepping the screen
 * by hand. MakeScreen builds a screen whose Init fills the queue, and Steps then alternates one
 * engine frame with one screen step. Static handlers stand in for the work of the kinds listed in
 * EndAllBut, so a test can let tasks pass or hold the queue at the one it examines. A task ended
 * by SetNextTask stays current until a later step replaces it, and a shown dialog or pending
 * server choice prevents that. Bundle sources and neighbours must be set before the screen is
 * made.
 */
#include <stdexcept>

#include "Content/Resources.h"
#include "GameObject.h"
#include "UI/EventTrigger.h"
#include "UI/PointerEventData.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"
#include "LaunchFixture.h"

using launchtest::LaunchTest;
using zantrel::GameLaunchInfo;
using Kind = zantrel::GameLaunchInfo::LanuchTaskEnum;
using Error = zantrel::GameLaunchInfo::LanuchErrorEnum;

namespace {

// A launch screen driven step by step as the boot object drives it.
class LaunchQueueTest : public LaunchTest {
protected:
    // The base SetUp comes first, because PackageUtil::Init needs the settings file it has
    // registered.
    void SetUp() override {
        LaunchTest::SetUp();
        zantrel::PackageUtil::Init();
        // The signal is static and outlives the test, while the callback writes into this fixture.
        // The token is kept so that TearDown can disconnect it before the fixture is gone.
        dialogToken = GameLaunchInfo::dialogShown().Add(
            [this](Error e, const std::string& text) { shown.emplace_back(e, text); });
    }
    void TearDown() override {
        GameLaunchInfo::dialogShown().Remove(dialogToken);
        LaunchTest::TearDown();
    }
    // Replaces `screen` with a fresh one, so a loop over cases starts each time without an earlier
    // error or a half-run queue.
    std::shared_ptr<GameLaunchInfo> MakeScreen() {
        auto go = engine::GameObject::Create("UIGameLanuchInfo");
        screen = go->AddComponent<GameLaunchInfo>();
        // Has to come before Init, which asks the neighbours for the bundle sources and builds the
        // queue at once.
        screen->SetServices(services);
        // The callback belongs to the End task, so `components` tells how often the queue was run
        // to its end.
        screen->Init([this] { ++components; });
        return screen;
    }
    void Steps(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            // The engine frame goes first, so that the screen's step works with the time of the
            // frame just run. With `dt` 0 the queue moves on, but the bar does not grow.
            player->RunFrames(1, dt);
            screen->Step();
        }
    }
    // End is also the answer when no task has started. Code that must tell the two apart has to
    // check currentTask() as well, as StepUntil does.
    Kind Current() const { return screen->currentTask() ? screen->currentTask()->TaskEnum() : Kind::End; }
    // Every kind but `held` ends at once; `held` waits for the test.
    void EndAllBut(std::optional<Kind> held) {
        // BaseFont, InitSaveLocalAsset and End are not in this list: they run the screen's own
        // code, so passing one of them as `held` holds nothing.
        for (Kind k : {Kind::GetServerList, Kind::GameInfo, Kind::ABBaseInfo, Kind::ABDiffInfo, Kind::AOTDll,
                       Kind::HotDll, Kind::UnloadDllBundle, Kind::DownAssetLocalSave, Kind::DownBaseAsset,
                       Kind::LocalManifest, Kind::LodAssetManifest, Kind::DeleteLocalFile}) {
            if (held && k == *held)
                GameLaunchInfo::SetTaskHandler(k, [](GameLaunchInfo&) {});
            else
                GameLaunchInfo::SetTaskHandler(k, [](GameLaunchInfo& s) { s.SetNextTask(); });
        }
    }
    // Steps without time, so the bar is still at 0 when the wanted task starts. The limit of 40
    // leaves room for the longest queue here, 14 tasks at one per step. A failed ASSERT leaves
    // only this helper, not the calling test.
    void StepUntil(Kind kind, int max = 40) {
        for (int i = 0; i < max && !(screen->currentTask() && Current() == kind); ++i) Steps(1, 0.0);
        ASSERT_EQ(Current(), kind);
    }

    std::shared_ptr<GameLaunchInfo> screen;
    int components = 0;
    std::vector<std::pair<Error, std::string>> shown;
    engine::Signal<Error, const std::string&>::Token dialogToken = 0;
};

// Gives fixed texts and repeats `max` in them, so a test can see which size the screen passed in.
class FakeDownload : public zantrel::ILanuchDownloadStatus {
public:
    void UpdateDownloadSpeed() override { ++updates; }
    std::string GetDownloadedSpeedText() const override { return "1.00 MB/s"; }
    std::string GetExpectDownloadTime(int32_t max) const override { return "5秒/" + std::to_string(max); }
    std::string GetDownloadedSizeTextMB(int32_t max) const override { return "3/" + std::to_string(max / 1024) + "MB"; }
    int updates = 0;
};

class FakePicker : public zantrel::ILanuchServerPicker {
public:
    void OnGUI() override { ++guis; }
    void Hide() override { ++hides; }
    int guis = 0;
    int hides = 0;
};

}  // namespace

// The CDN queue has the bundle checks, local saving and assembly tasks. The build queue leaves
// these out and loads LocalManifest instead. Both share the first four tasks and the last two.
TEST_F(LaunchQueueTest, QueueOrderFollowsTheBundleSources) {
    struct Case {
        bool cdn;
        bool build;
        std::vector<Kind> order;
    };
    const Case cases[] = {
        {true,
         false,
         {Kind::BaseFont, Kind::GetServerList, Kind::GameInfo, Kind::InitSaveLocalAsset, Kind::ABBaseInfo,
          Kind::ABDiffInfo, Kind::DeleteLocalFile, Kind::LodAssetManifest, Kind::DownAssetLocalSave, Kind::AOTDll,
          Kind::HotDll, Kind::UnloadDllBundle, Kind::DownBaseAsset, Kind::End}},
        {false,
         true,
         {Kind::BaseFont, Kind::GetServerList, Kind::GameInfo, Kind::InitSaveLocalAsset, Kind::LodAssetManifest,
          Kind::LocalManifest, Kind::DownBaseAsset, Kind::End}},
    };
    for (const auto& c : cases) {
        useCdn = c.cdn;
        useBuild = c.build;
        MakeScreen();
        std::vector<Kind> order;
        // No step has run yet, so tasks() still holds the whole queue; a task leaves it when it
        // starts.
        for (const auto& t : screen->tasks()) order.push_back(t->TaskEnum());
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(screen->maxTaskCount(), static_cast<int>(c.order.size()));
    }
}

// One step starts at most one task, even if the task before ended within its own start. So step 1
// gives BaseFont, step 2 GetServerList and step 3 GameInfo.
TEST_F(LaunchQueueTest, TaskEndingInItsStartLetsTheNextStartOneStepLater) {
    EndAllBut(Kind::GameInfo);
    MakeScreen();
    Steps(1);
    EXPECT_EQ(Current(), Kind::BaseFont);
    EXPECT_TRUE(screen->currentTask()->IsEndTask());
    Steps(1);
    EXPECT_EQ(Current(), Kind::GetServerList);
    Steps(1);
    EXPECT_EQ(Current(), Kind::GameInfo);
    Steps(5);
    EXPECT_EQ(Current(), Kind::GameInfo);  // held until its handler ends it
}

// GetServerList starts in step 2 and ends at once, yet steps 3 to 5 leave it current because the
// flag is set. Once the flag is cleared, a single step is enough to move on.
TEST_F(LaunchQueueTest, PendingServerChoiceBlocksTheQueue) {
    EndAllBut(std::nullopt);
    GameLaunchInfo::SetTaskHandler(Kind::GetServerList, [](GameLaunchInfo& s) {
        s.setWaitingForServerSelection(true);
        s.SetNextTask();
    });
    MakeScreen();
    Steps(5);
    EXPECT_EQ(Current(), Kind::GetServerList);
    EXPECT_TRUE(screen->currentTask()->IsEndTask());
    screen->setWaitingForServerSelection(false);
    Steps(1);
    EXPECT_EQ(Current(), Kind::GameInfo);
}

// The handler ends its task right after showing the dialog. GameInfo starts in step 3, and the
// seven steps after it still do not move the queue, so the error outweighs the ended task.
TEST_F(LaunchQueueTest, DialogStopsTheQueueForGood) {
    EndAllBut(std::nullopt);
    GameLaunchInfo::SetTaskHandler(Kind::GameInfo, [](GameLaunchInfo& s) {
        s.ShowDialogBox(Error::GameInfoFail, "");
        s.SetNextTask();
    });
    MakeScreen();
    Steps(10);
    EXPECT_EQ(Current(), Kind::GameInfo);
    EXPECT_EQ(screen->lastErrorType(), Error::GameInfoFail);
    EXPECT_TRUE(screen->dialogVisible());
    EXPECT_EQ(screen->dialogText(), "获取游戏信息失败，请检查网络后重试");
    EXPECT_EQ(CountOf("perfSaveReport"), 1);
}

// Repeats are recognised by the error code alone. The second DownloadAssetFail names another
// bundle but is dropped whole, so the first name stays. The report is saved once for each dialog
// shown, here twice.
TEST_F(LaunchQueueTest, SameErrorIsShownOnceAndADifferentOneReplacesIt) {
    MakeScreen();
    screen->ShowDialogBox(Error::DownloadAssetFail, "a.bundle");
    screen->ShowDialogBox(Error::DownloadAssetFail, "b.bundle");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(screen->loadShowName(), "a.bundle");
    screen->ShowDialogBox(Error::GameInfoFail, "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], std::make_pair(Error::GameInfoFail, std::string("获取游戏信息失败，请检查网络后重试")));
    EXPECT_EQ(screen->lifecycleAction(), zantrel::LifecycleAction::RestartGame);
    EXPECT_EQ(CountOf("perfSaveReport"), 2);
    screen->ShowDialogBox(Error::None, "");  // "no error" never lifts the stop
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(screen->lastErrorType(), Error::GameInfoFail);
}

// The button's action is chosen from the error code and, for VersionLow, also from the platform: a
// phone goes to the download, WebGL restarts. VersionLow and ServerMaintain add the given detail
// on a second line, while HotDllFail leaves it out of the text.
TEST_F(LaunchQueueTest, DialogButtonActsByCodeAndPlatform) {
    struct Case {
        engine::RuntimePlatform platform;
        Error error;
        const char* info;
        const char* message;
        const char* action;
    };
    const Case cases[] = {
        {engine::RuntimePlatform::Android, Error::VersionLow, "4.3.12", "当前版本过低，请下载最新版本进行更新\n4.3.12",
         "DownloadGame"},
        {engine::RuntimePlatform::WebGLPlayer, Error::VersionLow, "4.3.12",
         "当前版本过低，请重新启动小程序进行更新\n4.3.12", "RestartGame"},
        {engine::RuntimePlatform::Android, Error::ServerMaintain, "22:00", "服务器维护中，请稍后再试\n22:00",
         "ExitGame"},
        {engine::RuntimePlatform::Android, Error::HotDllFail, "x", "热更程序集加载失败，请重新启动游戏", "RestartGame"},
    };
    for (const auto& c : cases) {
        // Works on a copy of the current settings, so only the platform changes and the data path
        // stays in the scratch folder.
        auto settings = engine::Application::settings();
        settings.platform = c.platform;
        engine::Application::Configure(settings);
        MakeScreen();
        screen->ShowDialogBox(c.error, c.info);
        EXPECT_EQ(screen->dialogText(), c.message);
        // Showing the dialog has already recorded a saved report. Clearing it lets the comparison
        // below cover the two clicks alone.
        calls.clear();
        screen->OnClickCallBack();
        screen->OnClickCallBack();  // the dialog stays; the button works again
        EXPECT_EQ(calls, (std::vector<std::string>(2, std::string("executeLifecycleAction ") + c.action)));
    }
}

// These codes share one action, RestartGame, and their message does not include the detail. The
// detail is still kept in loadShowName, where the task tip can show it.
TEST_F(LaunchQueueTest, EveryCodeHasItsMessage) {
    const std::pair<Error, const char*> cases[] = {
        {Error::GameInfoFail, "获取游戏信息失败，请检查网络后重试"},
        {Error::CDNManifest, "远端资源索引加载失败，请重新启动游戏"},
        {Error::DllManifest, "程序集索引加载失败，请重新启动游戏"},
        {Error::AOTDllFail, "原始程序集加载失败，请重新启动游戏"},
        {Error::HotDllFail, "热更程序集加载失败，请重新启动游戏"},
        {Error::ABBaseInfoFail, "基础资源版本校验失败，请重新启动游戏"},
        {Error::ABDiffInfoFail, "增量资源版本校验失败，请重新启动游戏"},
        {Error::AssetCheckFail, "基础资源加载失败，请重新启动游戏"},
        {Error::DownloadAssetFail, "资源下载失败，请检查网络后重试"},
        {Error::SaveAssetFail, ""},
        {Error::DownloadTxtFail, "配置文本下载失败，请检查网络后重试"},
        {Error::SaveTxtFail, ""},
        {Error::BuildManifest, "本地资源索引加载失败，请重新启动游戏"},
        {Error::DeleteAssetFail, "本地资源删除失败，请重新启动游戏"},
        {Error::TaskError, "启动任务异常，请重新启动游戏"},
    };
    for (const auto& [error, message] : cases) {
        MakeScreen();
        screen->ShowDialogBox(error, "info");
        EXPECT_EQ(screen->dialogText(), message) << to_string(error);
        EXPECT_EQ(screen->lifecycleAction(), zantrel::LifecycleAction::RestartGame) << to_string(error);
        EXPECT_EQ(screen->loadShowName(), "info");
    }
}

// An exception from a handler does not leave Step: it becomes a TaskError dialog and stops the
// queue like any other error. The dialog text is general, so the task's name goes to loadShowName,
// and the exception's type and text go to the log.
TEST_F(LaunchQueueTest, ThrowingHandlerEndsInTheTaskErrorDialog) {
    EndAllBut(std::nullopt);
    GameLaunchInfo::SetTaskHandler(Kind::GameInfo, [](GameLaunchInfo&) { throw std::runtime_error("bad record"); });
    MakeScreen();
    Steps(10);
    EXPECT_EQ(Current(), Kind::GameInfo);
    EXPECT_EQ(screen->lastErrorType(), Error::TaskError);
    EXPECT_EQ(screen->dialogText(), "启动任务异常，请重新启动游戏");
    EXPECT_EQ(screen->loadShowName(), "GameInfo");
    EXPECT_TRUE(
        logs.Contains("GameLanuchInfo 任务异常:【Lanuch Task】：GameInfo ,exception:std::runtime_error: bad record"));
    EXPECT_TRUE(logs.Contains("Lanuch 任务异常:GameInfo ,exception:std::runtime_error: bad record"));
}

// Of the 14 tasks, 9 report a login step when they end; BaseFont, InitSaveLocalAsset,
// LodAssetManifest, UnloadDllBundle and End do not. The reports follow the order of the queue, not
// that of their numbers. Twenty steps are more than the queue needs, so the extra ones also show
// that End does not run again.
TEST_F(LaunchQueueTest, EndedTasksReportTheirLoginSteps) {
    EndAllBut(std::nullopt);
    MakeScreen();
    Steps(20);
    EXPECT_EQ(Current(), Kind::End);
    std::vector<std::string> reports;
    for (const auto& c : calls) {
        if (c.rfind("reportLoginLog", 0) == 0) reports.push_back(c);
    }
    const std::vector<std::string> expected = {
        "reportLoginLog GetServerList 28",  "reportLoginLog ConnectGameInfo 12", "reportLoginLog LoadABBaseInfo 18",
        "reportLoginLog LoadABDiffInfo 19", "reportLoginLog DeleteLocalFile 25", "reportLoginLog DownAssetLocalSave 22",
        "reportLoginLog LoadAOTDll 20",     "reportLoginLog LoadHotDll 21",      "reportLoginLog DownBaseAsset 23"};
    EXPECT_EQ(reports, expected);
    // End ran its callback once, cleared the screen and never ended itself.
    EXPECT_EQ(components, 1);
    EXPECT_FALSE(screen->currentTask()->IsEndTask());
    // Asking for a next task after End has no effect: the callback count and the End log entry
    // both stay at one.
    screen->SetNextTask();
    Steps(3);
    EXPECT_EQ(components, 1);
    EXPECT_EQ(CountOf("perfSetLog 【Lanuch Task】：End"), 1);
}

// Init checks the neighbours before it builds the queue. If one is missing, it queues nothing and
// shows TaskError with the neighbour's name in loadShowName. Later steps must cope with an empty
// queue and no current task.
TEST_F(LaunchQueueTest, ScreenWithoutANeighbourQueuesNothingAndShowsTheTaskError) {
    struct Case {
        const char* missing;
        // A plain function pointer is enough here, because the lambdas below capture nothing.
        void (*drop)(zantrel::LaunchServices&);
    };
    const Case cases[] = {
        {"agents", [](zantrel::LaunchServices& s) { s.agents.reset(); }},
        {"analyzer", [](zantrel::LaunchServices& s) { s.analyzer.reset(); }},
        {"assets", [](zantrel::LaunchServices& s) { s.assets.reset(); }},
    };
    EndAllBut(std::nullopt);
    // This copy keeps the three fakes alive, so each case can start from a full set and drop just
    // one.
    const auto full = services;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        services = full;
        c.drop(services);
        shown.clear();
        MakeScreen();
        Steps(3);
        EXPECT_TRUE(screen->tasks().empty());
        EXPECT_EQ(screen->currentTask(), nullptr);
        EXPECT_EQ(screen->lastErrorType(), Error::TaskError);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].second, "启动任务异常，请重新启动游戏");
        EXPECT_EQ(screen->loadShowName(), c.missing);
        EXPECT_TRUE(logs.Contains(std::string("[Lanuch] 启动服务缺失: ") + c.missing, engine::LogType::Error));
        EXPECT_EQ(components, 0);
    }
}

// Unlike a task that is merely held, a task with no handler fails when it starts. It is not marked
// as ended, so its login step is not reported.
TEST_F(LaunchQueueTest, KindWithoutAHandlerFailsItsTaskWithTheTaskError) {
    EndAllBut(std::nullopt);
    GameLaunchInfo::SetTaskHandler(Kind::GameInfo, nullptr);
    MakeScreen();
    Steps(8);
    EXPECT_EQ(Current(), Kind::GameInfo);
    EXPECT_FALSE(screen->currentTask()->IsEndTask());
    EXPECT_EQ(screen->lastErrorType(), Error::TaskError);
    EXPECT_EQ(shown, (std::vector<std::pair<Error, std::string>>{{Error::TaskError, "启动任务异常，请重新启动游戏"}}));
    EXPECT_EQ(screen->loadShowName(), "GameInfo");
    EXPECT_TRUE(logs.Contains("[Lanuch] 启动任务未接入: GameInfo", engine::LogType::Error));
    EXPECT_FALSE(Called("reportLoginLog ConnectGameInfo"));
    EXPECT_EQ(CountOf("perfSaveReport"), 1);
    // Three of the 14 tasks have started and left the queue: BaseFont, GetServerList and GameInfo.
    EXPECT_EQ(screen->tasks().size(), 11u);  // nothing after it starts
}

// Status and tip texts are rebuilt on a timer, not when the task changes. With steps of 0.04 s the
// refresh comes on every fourth step, so a new task's text can lag behind the task itself.
TEST_F(LaunchQueueTest, StatusAndTipsRefreshEveryTenthOfASecond) {
    EndAllBut(Kind::GetServerList);
    // Set before the screen is made, because Init already writes the user id into the tip.
    engine::PlayerPrefs::SetString("PlayerUID", "uid-1");
    MakeScreen();
    EXPECT_EQ(screen->tipText(), "  V.4.3.11 U.uid-1 T.1700000000");
    Steps(3, 0.04);
    EXPECT_EQ(Current(), Kind::GetServerList);
    EXPECT_EQ(screen->statusText(), "");
    Steps(1, 0.04);
    EXPECT_EQ(screen->statusText(), "获取服务器列表");
    EXPECT_EQ(screen->taskTipText(), "B.base1 => D.diff2");

    screen->SetNextTask();
    // The screen exists already, but a handler is looked up when its task starts, so setting it
    // here is early enough.
    GameLaunchInfo::SetTaskHandler(Kind::GameInfo, [](GameLaunchInfo& s) { s.setLoadShowName("detail"); });
    Steps(3, 0.04);
    EXPECT_EQ(Current(), Kind::GameInfo);
    EXPECT_EQ(screen->statusText(), "获取服务器列表");  // not yet refreshed
    Steps(1, 0.04);
    EXPECT_EQ(screen->statusText(), "获取游戏基础信息");
    EXPECT_EQ(screen->taskTipText(), "B.base1 => D.diff2【detail】");
}

// DownBaseAsset takes its target from preloadIndex, as (index + 1) / 6 of the full width, instead
// of from its task id.
TEST_F(LaunchQueueTest, ProgressBarEasesTowardItsTargetAndNeverPassesIt) {
    EndAllBut(Kind::DownBaseAsset);
    MakeScreen();
    StepUntil(Kind::DownBaseAsset);
    screen->progress().preloadIndex = 2;  // target: 3 / 6 of the bar
    ASSERT_FLOAT_EQ(screen->maxWidth(), GameLaunchInfo::kDefaultBarWidth);
    ASSERT_FLOAT_EQ(screen->barWidth(), 0.0f);
    // A step of 0.25 s covers 0.8 * 0.25 = 0.2 of the gap that is left: 100 of 500, then 80 of
    // 400, then 64 of 320. That makes 244 of 1000, shown as 24%.
    Steps(1, 0.25);
    EXPECT_FLOAT_EQ(screen->targetSizeX(), 500.0f);
    EXPECT_FLOAT_EQ(screen->barWidth(), 100.0f);  // 0.8 of the gap per second
    Steps(1, 0.25);
    EXPECT_FLOAT_EQ(screen->barWidth(), 180.0f);
    Steps(1, 0.25);
    EXPECT_FLOAT_EQ(screen->barWidth(), 244.0f);
    EXPECT_EQ(screen->percentText(), "24%");
    float last = screen->barWidth();
    // The minimum speed gives 1.25 px a step and takes over once the gap is below 6.25 px. The bar
    // has to stop exactly at the target, so the last move is cut short.
    for (int i = 0; i < 200; ++i) {
        Steps(1, 0.25);
        ASSERT_LE(screen->barWidth(), 500.0f);
        ASSERT_GE(screen->barWidth(), last);
        last = screen->barWidth();
    }
    EXPECT_FLOAT_EQ(screen->barWidth(), 500.0f);  // the 5 px/s floor closes the last gap
    EXPECT_EQ(screen->percentText(), "50%");
    screen->progress().preloadIndex = 0;  // a lower target moves the bar back at once
    // The target is now 1/6 of 1000, about 166.7, which rounds to 17%. Moving back is not eased,
    // so one step is enough.
    Steps(1, 0.25);
    EXPECT_NEAR(screen->barWidth(), 1000.0f / 6.0f, 1e-3f);
    EXPECT_EQ(screen->percentText(), "17%");
}

// The target is (id + 1) / 14 of the width, about 142.9 of 1000 for id 1. One step of 0.25 s
// covers 0.2 of that, about 28.6.
TEST_F(LaunchQueueTest, OtherKindsFillTheBarByTaskId) {
    EndAllBut(Kind::GetServerList);
    MakeScreen();
    Steps(2, 0.0);
    // GetServerList is the second task (id 1): the target is 2 / 14 of the bar.
    EXPECT_EQ(Current(), Kind::GetServerList);
    EXPECT_FLOAT_EQ(screen->targetSizeX(), 1000.0f * 2 / 14);
    EXPECT_FLOAT_EQ(screen->barWidth(), 0.0f);  // no time, no growth
    Steps(1, 0.25);
    EXPECT_NEAR(screen->barWidth(), 0.8f * 0.25f * 1000.0f * 2 / 14, 1e-3f);
}

// The speed is sampled in each step, giving 4 updates, while the text waits for the timer. The
// maximum size is passed on unchanged as 10240, which the fake turns into 10 MB.
TEST_F(LaunchQueueTest, DownloadShowsSpeedSizeAndRemainingTime) {
    EndAllBut(Kind::DownAssetLocalSave);
    MakeScreen();
    StepUntil(Kind::DownAssetLocalSave);
    auto download = std::make_shared<FakeDownload>();
    screen->SetDownloadAsset(download);
    screen->progress().downloadDone = 1;
    screen->progress().downloadTotal = 4;
    screen->progress().downloadMaxSize = 10240;
    Steps(4, 0.04);
    EXPECT_EQ(download->updates, 4);
    EXPECT_EQ(screen->statusText(), "下载资源并缓存本地 速度: 1.00 MB/s - 尺寸:3/10MB");
    // Only the start is compared, since the percentage after it depends on how far the bar has
    // moved.
    EXPECT_EQ(screen->percentText().rfind("剩余时间:5秒/10240 进度:", 0), 0u) << screen->percentText();

    // Losing focus (or quitting) while downloading saves the local manifest.
    player->SetFocus(false);
    EXPECT_EQ(CountOf("saveLocalManifest"), 1);
    // Focus comes back first, so that the next loss is a change again. By then DownAssetLocalSave
    // is no longer current, and the count stays at one.
    player->SetFocus(true);
    screen->SetNextTask();
    Steps(1);
    player->SetFocus(false);
    EXPECT_EQ(CountOf("saveLocalManifest"), 1);
}

// OnGUI is driven by the engine's frames, so RunFrames is used without Step. Clear hides the
// picker before dropping it and also lifts the wait for a server choice.
TEST_F(LaunchQueueTest, ClearDropsThePickerAndOnGuiForwardsToIt) {
    MakeScreen();
    auto picker = std::make_shared<FakePicker>();
    screen->SetServerSelectionPanel(picker);
    screen->setWaitingForServerSelection(true);
    player->RunFrames(2);
    EXPECT_GE(picker->guis, 1);
    screen->Clear();
    EXPECT_EQ(picker->hides, 1);
    EXPECT_EQ(screen->serverSelectionPanel(), nullptr);
    EXPECT_FALSE(screen->waitingForServerSelection());
}

// This kind has no handler in EndAllBut; it ends through the callback given to InitSaveLocalPath.
// Keeping that callback in `loaded` holds the task open, and calling it ends the task, so the next
// step moves on.
TEST_F(LaunchQueueTest, InitSaveLocalAssetEndsWhenTheCacheManifestsAreLoaded) {
    EndAllBut(Kind::ABBaseInfo);
    std::function<void()> loaded;
    onInitSaveLocalPath = [&loaded](std::function<void()> done) { loaded = std::move(done); };
    MakeScreen();
    StepUntil(Kind::InitSaveLocalAsset);
    Steps(3);
    EXPECT_EQ(Current(), Kind::InitSaveLocalAsset);
    ASSERT_TRUE(loaded);
    loaded();
    EXPECT_TRUE(logs.Contains("InitLocalManifestCache: 本地和包体资源清单加载完成"));
    Steps(1);
    EXPECT_EQ(Current(), Kind::ABBaseInfo);
}

// Uses the real template, where the other tests build a bare object. ZT_SOURCE_DIR must be set to
// the source tree, because the path is built directly from its value.
TEST_F(LaunchQueueTest, ShippedTemplateBindsTheScreenWidgets) {
    engine::Resources::SetRoot(std::filesystem::path(std::getenv("ZT_SOURCE_DIR")) / "resources");
    auto tpl = engine::Resources::Load<engine::Template>("Base/UIGameLanuchInfo");
    ASSERT_NE(tpl, nullptr);
    auto root = engine::Template::Instantiate(tpl);
    ASSERT_NE(root, nullptr);
    screen = root->GetComponent<GameLaunchInfo>();
    ASSERT_NE(screen, nullptr);
    // The template already carries the component, so MakeScreen is not used, but the services
    // still have to be set before Init.
    screen->SetServices(services);
    auto bar = root->transform()->Find("LoadingBar/ImgLoading");
    ASSERT_NE(bar, nullptr);
    EndAllBut(Kind::GameInfo);
    screen->Init([] {});
    // The full width is taken from the template's bar, not from kDefaultBarWidth, and Init then
    // sets the bar itself to 0.
    EXPECT_FLOAT_EQ(screen->maxWidth(), 1500.0f);
    EXPECT_FLOAT_EQ(std::static_pointer_cast<engine::RectTransform>(bar)->rect().width, 0.0f);
    auto dialog = root->transform()->Find("DialogBox")->gameObject();
    EXPECT_FALSE(dialog->activeSelf());

    // GameInfo starts in step 3 and the texts are refreshed in step 4, so four steps are the
    // fewest that show its status.
    Steps(4, 0.04);
    auto text = [&](const char* path) {
        return root->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(text("TxtLoading"), "获取游戏基础信息");
    EXPECT_EQ(text("TxtTaskTip"), "B.base1 => D.diff2");
    EXPECT_EQ(text("TxtTip").rfind("  V.4.3.11 U.", 0), 0u);
    EXPECT_NE(screen->loadedFont(), nullptr);  // BaseFont kept the tip's font
    EXPECT_GT(std::static_pointer_cast<engine::RectTransform>(bar)->rect().width, 0.0f);

    screen->ShowDialogBox(Error::ServerMaintain, "维护到 22:00");
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(text("DialogBox/Panel/TxtDialogBoxInfo"), "服务器维护中，请稍后再试\n维护到 22:00");
    auto button = root->transform()->Find("DialogBox/Panel/BtnSure")->gameObject();
    auto trigger = button->GetComponent<engine::EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    engine::PointerEventData click(nullptr);
    calls.clear();
    trigger->OnPointerClick(click);
    EXPECT_EQ(calls, std::vector<std::string>{"executeLifecycleAction ExitGame"});
    // Clear also detaches the button's handler, so a later click on the widget no longer reaches
    // the screen.
    screen->Clear();
    EXPECT_TRUE(trigger->triggers().empty());
    engine::Resources::SetRoot({});
}
