// The development server list: parsing, filtering, applying a server, the picker and its task.
#include "HotUpdateFixture.h"
#include "IMGUI/GuiRecording.h"
#include "ServerListUtil.h"
#include "ServerSelectionPanel.h"
#include "UI/UiDriver.h"

namespace hotupdatetest {
namespace {

using engine::GuiRecording;
using engine::UiDriver;
using zantrel::ServerConfig;
using zantrel::ServerListUtil;
using zantrel::ServerSelectionPanel;

// The entries are chosen for the filter tests: two names share the start "alp", "beta" matches it
// only through its branch and only when case is ignored, and one branch contains a slash.
const char* kList = R"([
  {"name": "alpha", "branch": "main", "game_info": "http://127.0.0.1:1/a/", "cdn_url": "http://127.0.0.1:1/a"},
  {"name": "alps", "branch": "feature/dev", "game_info": "http://127.0.0.1:1/b/", "cdn_url": "http://127.0.0.1:1/b"},
  {"name": "正式服", "branch": "release", "game_info": "http://127.0.0.1:1/c/", "cdn_url": "http://127.0.0.1:1/c"},
  {"name": "beta", "branch": "ALPHA-fix", "game_info": "http://127.0.0.1:1/d/", "cdn_url": "http://127.0.0.1:1/d"}
])";

// Keeps the order of the list, so comparing the result checks the order as well as the members.
std::vector<std::string> Names(const std::vector<ServerConfig>& list) {
    std::vector<std::string> names;
    for (const auto& s : list) names.push_back(s.name);
    return names;
}

TEST(ServerListUtilTest, BareArrayAndWrappedObjectGiveTheSameList) {
    engine::LogCapture logs;
    ServerListUtil bare;
    // Blanks and a line break in front of the array must not keep it from being recognised as a
    // bare list.
    bare.Parse(std::string("  \n") + kList);
    ServerListUtil wrapped;
    wrapped.Parse(std::string(R"({"servers": )") + kList + "}");
    EXPECT_EQ(bare.ServerList, wrapped.ServerList);
    ASSERT_EQ(bare.ServerList.size(), 4u);
    // The slash of "feature/dev" is stored as a backslash; the picker's button texts show the
    // branch in that form.
    EXPECT_EQ(bare.ServerList[1].branch, "feature\\dev");
    EXPECT_EQ(bare.ServerList[1].cdnUrl(), "http://127.0.0.1:1/b");

    ServerListUtil other;
    other.Parse(R"({"list": []})");
    EXPECT_TRUE(other.ServerList.empty());
    // A wrongly typed field and text that is no JSON both surface as std::invalid_argument, and
    // neither leaves a partly read entry in the list.
    EXPECT_THROW(other.Parse("[{\"name\": 7}]"), std::invalid_argument);
    EXPECT_THROW(other.Parse("servers"), std::invalid_argument);
    EXPECT_TRUE(other.ServerList.empty());
}

TEST(ServerListUtilTest, FilterClampsTheSelectionAndSelectByNameKeepsItWithoutAMatch) {
    ServerListUtil util;
    util.Parse(kList);
    struct Case {
        const char* keyword;
        int selectedBefore;
        std::vector<std::string> names;
        int selectedAfter;
    };
    // The cases share one util and run in order, so every keyword must filter the full list, not
    // the previous result. "ALP" leaves three entries, so index 3 is clamped to 2; "dev" finds
    // "alps" by its branch and leaves index 0.
    const Case cases[] = {
        {"", 2, {"alpha", "alps", "正式服", "beta"}, 2},
        {"ALP", 3, {"alpha", "alps", "beta"}, 2},  // "beta" by its branch, ignoring case
        {"dev", 3, {"alps"}, 0},
        {"zzz", 1, {}, 0},
    };
    for (const auto& c : cases) {
        util.SelectedIndex = c.selectedBefore;
        util.ApplyFilter(c.keyword);
        EXPECT_EQ(Names(util.FilteredList), c.names) << c.keyword;
        EXPECT_EQ(util.SelectedIndex, c.selectedAfter) << c.keyword;
    }
    // Relies on "zzz" being the last case: the index is 0 but the filtered list is empty, so there
    // must be no selected server instead of an access past the end.
    EXPECT_EQ(util.SelectedServer(), nullptr);
    util.ApplyFilter("");
    util.SelectServerByName("beta");
    EXPECT_EQ(util.SelectedServer()->name, "beta");
    util.SelectServerByName("nobody");
    EXPECT_EQ(util.SelectedServer()->name, "beta");
}

class ServerListTest : public HotUpdateTest {};

TEST_F(ServerListTest, ApplyingAServerTakesOnlyWebAddresses) {
    const std::string cdnBefore = zantrel::PackageUtil::GetCdnUrl();
    // The CDN address alone would be acceptable, but the game info address is a file URL, so the
    // configuration is refused as a whole and the CDN address stays as it was.
    ServerConfig bad{"bad", "main", "file:///etc/", "http://127.0.0.1:9/cdn"};
    ServerListUtil::ApplyServerConfig(&bad);
    ServerListUtil::ApplyServerConfig(nullptr);
    EXPECT_EQ(zantrel::PackageUtil::GetCdnUrl(), cdnBefore);
    EXPECT_EQ(CountLogs("[ServerListUtil] 服务器配置为空"), 1u);

    ServerConfig good{"dev1", "main", "https://dev.example/gi/", "http://127.0.0.1:9/cdn"};
    ServerListUtil::ApplyServerConfig(&good);
    // The configured address has no platform folder; "android" is appended because the fixture
    // sets up an Android device.
    EXPECT_EQ(zantrel::PackageUtil::GetCdnUrl(), "http://127.0.0.1:9/cdn/android");
    EXPECT_EQ(zantrel::PackageUtil::GetPackageGameInfoUrl(), "https://dev.example/gi/");
    // Refused in turn for a CDN address without a host, a relative game info address and a space
    // in the CDN address. The second has a usable CDN address, which must still not be taken.
    for (ServerConfig notApplied : {ServerConfig{"a", "main", "https://x.example/", "http:///x"},
                                    ServerConfig{"b", "main", "/relative", "http://127.0.0.1:9/other"},
                                    ServerConfig{"c", "main", "https://x.example/", "http://127.0.0.1:9/a b"}}) {
        ServerListUtil::ApplyServerConfig(&notApplied);
        EXPECT_EQ(zantrel::PackageUtil::GetCdnUrl(), "http://127.0.0.1:9/cdn/android") << notApplied.name;
    }
}

TEST_F(ServerListTest, PickerLayoutFollowsTheScreen) {
    struct Case {
        int width, height, columnCount;
        engine::Rect panel;
        int columns;
        float itemWidth, itemHeight;
    };
    // The panel takes 85% of each screen side and is centred: 1920 gives a width of 1632 and a
    // margin of 144. Item height is 8% of the screen height but at least 60, so 480 gives 60 and
    // not 38.4. Item widths fit (panel width - 44) / columns - 2, as in 1588 / 4 - 2 = 395. A
    // column count of 0 follows the width, 2 is kept, and 9 ends at 4.
    const Case cases[] = {
        {1920, 1080, 0, {144, 81, 1632, 918}, 4, 395.0f, 86.4f},
        {400, 800, 0, {30, 60, 340, 680}, 1, 294.0f, 64.0f},
        {1920, 1080, 2, {144, 81, 1632, 918}, 2, 792.0f, 86.4f},
        {1920, 1080, 9, {144, 81, 1632, 918}, 4, 395.0f, 86.4f},
        {640, 480, 0, {48, 36, 544, 408}, 2, 248.0f, 60.0f},
    };
    for (const auto& c : cases) {
        engine::ScreenSettings s;
        s.width = c.width;
        s.height = c.height;
        engine::Screen::Configure(s);
        ServerSelectionPanel panel;
        panel.SetColumnCount(c.columnCount);
        panel.CalculateLayout();
        EXPECT_FLOAT_EQ(panel.panelRect().x, c.panel.x) << c.width;
        EXPECT_FLOAT_EQ(panel.panelRect().y, c.panel.y) << c.width;
        EXPECT_FLOAT_EQ(panel.panelRect().width, c.panel.width) << c.width;
        EXPECT_FLOAT_EQ(panel.panelRect().height, c.panel.height) << c.width;
        EXPECT_EQ(panel.actualColumnCount(), c.columns) << c.width;
        EXPECT_FLOAT_EQ(panel.itemWidth(), c.itemWidth) << c.width;
        EXPECT_FLOAT_EQ(panel.itemHeight(), c.itemHeight) << c.width;
    }
}

TEST_F(ServerListTest, PickerPreselectsTheRememberedServerAndFilteringKeepsTheSelection) {
    ServerListUtil util;
    util.Parse(kList);
    auto panel = std::make_shared<ServerSelectionPanel>();
    panel->Show(util.ServerList, nullptr, nullptr, nullptr);
    EXPECT_EQ(panel->SelectedServer()->name, "正式服");  // nothing remembered yet
    engine::PlayerPrefs::SetString(ServerSelectionPanel::PREF_KEY_LAST_SERVER, "beta");
    // Showing the same panel again reads the remembered name anew, so it replaces the earlier
    // preselection.
    panel->Show(util.ServerList, nullptr, nullptr, nullptr);
    EXPECT_EQ(panel->SelectedServer()->name, "beta");

    // "a" matches all four entries, "正式服" through its branch "release", so the remembered server
    // keeps index 3.
    panel->SetSearchKeyword("a");
    ASSERT_EQ(Names(panel->GetFilteredServers()), (std::vector<std::string>{"alpha", "alps", "正式服", "beta"}));
    EXPECT_EQ(panel->selectedIndex(), 3);  // beta kept
    panel->setSelectedIndex(1);            // alps
    panel->SetSearchKeyword("al");
    EXPECT_EQ(panel->SelectedServer()->name, "alps");
    // Unlike ServerListUtil, which clamps its index, the panel follows the selected server itself.
    // Once that server is filtered out nothing is selected, so confirming cannot pick a neighbour
    // by accident.
    panel->SetSearchKeyword("alph");  // alps no longer matches
    EXPECT_FALSE(panel->SelectedServer());
    EXPECT_EQ(panel->selectedIndex(), -1);
}

TEST_F(ServerListTest, WithoutAListUrlTheTaskEndsAtOnceAndAsksForNothing) {
    UseReal({Kind::GetServerList});
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    // RunUntilSettled also returns when a dialog appears, so the end of the queue has to be
    // checked separately.
    EXPECT_TRUE(ended);
    EXPECT_EQ(gameInfo->ServerListRequests(), 0);
    EXPECT_EQ(server->Log().Count(devserver::GameInfoEndpoints::kServerListPath), 0u);
    // The step is still reported exactly once although it had nothing to fetch.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "GetServerList 28"), 1);
}

class ServerListTaskTest : public HotUpdateTest {
protected:
    // The list address is known only once the base SetUp has started the server, so the settings
    // are written a second time with it. UseReal must come last too, since the base SetUp passes
    // over the task. When a test repeats SetUp, `serverListUrl` holds the previous server's
    // address until it is replaced here.
    void SetUp() override {
        HotUpdateTest::SetUp();
        serverListUrl = server->Url(devserver::GameInfoEndpoints::kServerListPath);
        WriteSettings();
        UseReal({Kind::GetServerList});
    }
    // Also usable before StartScreen, when there is no screen yet.
    bool PickerShown() const { return screen && screen->waitingForServerSelection(); }
};

TEST_F(ServerListTaskTest, TheQueueWaitsForTheChoiceWhichBecomesTheRunsBases) {
    gameInfo->SetServerList(nlohmann::json::parse(kList));
    StartScreen();
    ASSERT_TRUE(Pump([&] { return PickerShown(); }));
    // Extra frames and a step give the queue every chance to move on, so the next check shows that
    // it really waits for the choice.
    player->RunFrames(3);
    screen->Step();
    EXPECT_EQ(screen->currentTask()->TaskEnum(), Kind::GetServerList);  // held although it ended
    ASSERT_NE(GuiRecording::Last().Find(engine::GuiRecord::Kind::Box, "选择服务器"), nullptr);
    ASSERT_NE(GuiRecording::Last().Find(engine::GuiRecord::Kind::Label, "默认服务器: 正式服    当前选择: 正式服"),
              nullptr);

    // The button text is the name, a line break and the branch. This click only changes the
    // selection; the picker stays open until the choice is confirmed.
    ASSERT_TRUE(UiDriver::ClickGuiButton("alps\n分支:feature\\dev"));  // selects
    UiDriver::RunUntilIdle();
    EXPECT_TRUE(PickerShown());
    ASSERT_TRUE(UiDriver::ClickGuiButton("确认"));
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_EQ(zantrel::PackageUtil::GetCdnUrl(), "http://127.0.0.1:1/b/android");
    EXPECT_EQ(zantrel::PackageUtil::GetPackageGameInfoUrl(), "http://127.0.0.1:1/b/");
    // The choice is stored under the key the panel reads when it preselects a server.
    EXPECT_EQ(engine::PlayerPrefs::GetString(ServerSelectionPanel::PREF_KEY_LAST_SERVER), "alps");
    EXPECT_EQ(screen->serverSelectionPanel(), nullptr);
    EXPECT_EQ(CountLogs("[GameLaunchInfo] 选择了服务器: alps"), 1u);
}

TEST_F(ServerListTaskTest, ASearchMatchingNothingDisablesConfirmAndCloseGoesOn) {
    gameInfo->SetServerList(nlohmann::json::parse(kList));
    StartScreen();
    ASSERT_TRUE(Pump([&] { return PickerShown(); }));
    player->RunFrames(2);
    ASSERT_TRUE(UiDriver::TypeGuiField(0, "zzz"));
    UiDriver::RunUntilIdle();
    // The recording shows the last frame drawn, so another frame is needed before the buttons
    // reflect the typed keyword.
    player->RunFrames(1);
    const auto* confirm = GuiRecording::Last().FindButton("确认");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->enabled);
    // The two that remain are confirm and close.
    EXPECT_TRUE(GuiRecording::Last().OfKind(engine::GuiRecord::Kind::Button).size() == 2u);  // no entries
    // Read just before closing, to show that leaving the picker without a choice applies no
    // server.
    const std::string cdnBefore = zantrel::PackageUtil::GetCdnUrl();
    ASSERT_TRUE(UiDriver::ClickGuiButton("关闭"));
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_EQ(zantrel::PackageUtil::GetCdnUrl(), cdnBefore);
    EXPECT_EQ(CountLogs("[GameLaunchInfo] 取消服务器选择，继续正常流程"), 1u);
}

TEST_F(ServerListTaskTest, FailuresOfTheListGoOnWithTheBuiltInBases) {
    struct Case {
        const char* name;
        std::function<void()> script;
        const char* log;
        double step = 0.0;
    };
    // The scripts capture the fixture, not the server or the endpoints, because both are replaced
    // in every round; they look them up when called.
    const std::vector<Case> cases = {
        {"no list (404)", [] {}, "[ServerListUtil] 获取服务器列表失败: HTTP/1.1 404"},
        {"empty list", [this] { gameInfo->SetServerList(nlohmann::json::array()); }, "[ServerListUtil] 服务器列表为空"},
        {"bad JSON", [this] { gameInfo->SetServerListBody("{oops"); }, "[ServerListUtil] 解析服务器列表失败: "},
        {"still running after 0.3 s",
         [this] {
             devserver::Fault hold;
             hold.hold = true;
             server->SetFault(devserver::GameInfoEndpoints::kServerListPath, hold);
         },
         "[ServerListUtil] 获取服务器列表超时（0.3秒）", 1.0 / 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // SetUp registers the existing endpoints object again, so without a new one the list
        // scripted for one case would be served in the next.
        gameInfo = std::make_shared<devserver::GameInfoEndpoints>();
        // TearDown and SetUp leave these two alone. A leftover `ended` would make RunUntilSettled
        // return at once and the case would pass without having run.
        ended = false;
        dialogs.clear();
        SetUp();
        // In the first three cases the clock stands still, so a slow answer cannot turn into a
        // time-out. The held request needs moving time: at 1/60 s per frame, 0.3 s pass in about
        // 18 frames.
        frameStep = c.step;
        c.script();
        StartScreen();
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_TRUE(ended);
        EXPECT_FALSE(PickerShown());
        EXPECT_EQ(CountLogs(c.log), 1u);
        // The capture outlives the rounds, so it is emptied to let the next case count its own
        // lines.
        logs.Clear();
    }
    // The held request was given up by the client at 0.3 s of its clock, not after its own 1 s.
    EXPECT_LT(engine::Time::realtimeSinceStartup(), 1.0f);
}

}  // namespace
}  // namespace hotupdatetest
