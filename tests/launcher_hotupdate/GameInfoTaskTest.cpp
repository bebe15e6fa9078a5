// Launch task GameInfo against the local game-info host: attempts, the review file, the dialogs.
#include "HotUpdateFixture.h"
#include "Scripts/Utils/GameServerUtil.h"

namespace hotupdatetest {
namespace {

using zantrel::GameServerUtil;
using zantrel::LifecycleAction;

// Runs the game-info launch task against endpoints scripted by each test, then judges it by the
// server's request log, the recorded dialogs and reports, and the state left in GameServerUtil.
// Records and faults are put in place before StartScreen, so that the first request already meets
// them, and results are read only once RunUntilSettled has returned true.
class GameInfoTaskTest : public HotUpdateTest {
protected:
    void SetUp() override {
        HotUpdateTest::SetUp();
        UseReal({Kind::GameInfo});
    }
    static constexpr const char* kNormal = "/gameinfo/game_info_android.txt";
    static constexpr const char* kReview = "/gameinfo/game_info_shenhe_android.txt";
    // Compares whole entries, so a report that merely contains this text is not counted.
    int Reports() const { return static_cast<int>(std::count(reports.begin(), reports.end(), "ConnectGameInfo 12")); }
};

TEST_F(GameInfoTaskTest, AGoodRecordEndsTheTaskAfterOneRequest) {
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(server->Log().Count(kNormal), 1u);
    EXPECT_EQ(server->Log().Count(kReview), 0u);
    EXPECT_EQ(Reports(), 2);  // the attempt, then the task's end
    EXPECT_EQ(GameServerUtil::ABBase(), "base");
}

TEST_F(GameInfoTaskTest, TheClientUnderReviewReadsTheReviewFileToo) {
    // This is the build's own version, which is what sends the client on to the second file.
    gameInfo->SetReviewVersion("4.3.11");
    // The base name differs from the default record's "base", so ABBase tells which of the two
    // records was applied last.
    auto review = devserver::GameInfoEndpoints::DefaultRecord("review", "review");
    review["shenhe_ver"] = "4.3.11";
    gameInfo->SetReviewGameInfo(review);
    StartScreen();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_TRUE(ended);
    EXPECT_EQ(server->Log().Count(kNormal), 1u);
    EXPECT_EQ(server->Log().Count(kReview), 1u);
    EXPECT_EQ(GameServerUtil::ABBase(), "review");  // the review record replaced the first one
    // One report for each of the two requests, plus one for the task's end.
    EXPECT_EQ(Reports(), 3);
    EXPECT_TRUE(zantrel::PackageUtil::isShenHe());
}

// Three failed requests end the attempts, whether the failure is an HTTP status or a body that
// does not parse. A good normal file is not among them: in the last row it is read once, then the
// review file fails three times, making four requests in all.
TEST_F(GameInfoTaskTest, AttemptsByCase) {
    struct Case {
        const char* name;
        std::function<void(devserver::Server&, devserver::GameInfoEndpoints&)> script;
        bool ends;
        size_t normal;
        size_t review;
    };
    // Rows copy this fault before setting firstN, so one row's count does not leak into another.
    // The lambdas hold it by reference, which works because it lives as long as the table.
    devserver::Fault status500;
    status500.status = 500;
    const std::vector<Case> cases = {
        {"two failures, then the record",
         [&](devserver::Server& s, devserver::GameInfoEndpoints&) {
             // Requests one and two get status 500 and the third gets the record, hence three
             // requests and a normal end.
             auto f = status500;
             f.firstN = 2;
             s.SetFault(kNormal, f);
         },
         true, 3, 0},
        {"three failures",
         [&](devserver::Server& s, devserver::GameInfoEndpoints&) {
             auto f = status500;
             f.firstN = 3;
             s.SetFault(kNormal, f);
         },
         false, 3, 0},
        {"a member of the wrong type every time",
         [](devserver::Server&, devserver::GameInfoEndpoints& g) {
             // The reply itself succeeds here; it is the text where a number belongs that makes
             // the attempt fail.
             g.Update([](nlohmann::json& r) { r["ab_version"] = "1"; });
         },
         false, 3, 0},
        {"not JSON", [](devserver::Server&, devserver::GameInfoEndpoints& g) { g.SetGameInfoBody("<html>"); }, false, 3,
         0},
        {"the review file missing uses the rest of the budget",
         [](devserver::Server&, devserver::GameInfoEndpoints& g) { g.SetReviewVersion("4.3.11"); }, false, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once for this test, so each row first undoes that run and
        // then sets up again. The last row's SetUp is matched by gtest's own TearDown. The
        // recorded dialogs and the ended flag are cleared by hand, or a row would see the results
        // of the one before.
        TearDown();
        gameInfo = std::make_shared<devserver::GameInfoEndpoints>();
        dialogs.clear();
        reports.clear();
        ended = false;
        SetUp();
        c.script(*server, *gameInfo);
        StartScreen();
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(server->Log().Count(kNormal), c.normal);
        EXPECT_EQ(server->Log().Count(kReview), c.review);
        if (!c.ends) {
            // Has to be an ASSERT, because the next lines index dialogs[0].
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].first, Error::GameInfoFail);
            EXPECT_EQ(dialogs[0].second, "获取游戏信息失败，请检查网络后重试");
            // The name shown must be that of the file that failed last. The two patterns cannot
            // match each other's file, since "shenhe_" stands between "game_info_" and "android",
            // and the question mark requires a query right after the name.
            EXPECT_NE(
                screen->loadShowName().find(c.review ? "game_info_shenhe_android.txt?" : "game_info_android.txt?"),
                std::string::npos);
            EXPECT_EQ(screen->lifecycleAction(), LifecycleAction::RestartGame);
        }
    }
}

TEST_F(GameInfoTaskTest, VersionDialogs) {
    struct Case {
        const char* client;
        const char* server;
        Error error;
        const char* text;
        LifecycleAction action;
    };
    // The build is 4.3.11. In the first row the servers are older, in the second the lowest
    // accepted client is newer. In the third both checks fail and the maintenance dialog wins, so
    // the server check takes precedence. The text ends with the version that failed: 3.9.99 there,
    // not 4.4.0.
    const Case cases[] = {
        {"4.3.11", "4.3.10", Error::ServerMaintain, "服务器维护中，请稍后再试\n4.3.11 -> 4.3.10",
         LifecycleAction::ExitGame},
        {"4.3.12", "4.3.11", Error::VersionLow, "当前版本过低，请下载最新版本进行更新\n4.3.11 -> 4.3.12",
         LifecycleAction::DownloadGame},
        {"4.4.0", "3.9.99", Error::ServerMaintain, "服务器维护中，请稍后再试\n4.3.11 -> 3.9.99",
         LifecycleAction::ExitGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " / " + c.server);
        TearDown();
        gameInfo = std::make_shared<devserver::GameInfoEndpoints>();
        dialogs.clear();
        ended = false;
        SetUp();
        gameInfo->SetVersions(c.client, c.server);
        gameInfo->SetMaintainInfo("停服维护 10:00-12:00");
        StartScreen();
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_FALSE(ended);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].first, c.error);
        EXPECT_EQ(dialogs[0].second, c.text);
        EXPECT_EQ(screen->lifecycleAction(), c.action);
        // The record is kept even though the version check stopped the launch, and its maintenance
        // text is stored without appearing in the dialog.
        EXPECT_EQ(GameServerUtil::MaintainInfo(), "停服维护 10:00-12:00");
    }
}

}  // namespace
}  // namespace hotupdatetest
