/*
 * Checks how the attribution agent turns logins, match counts and the server's date into SDK
 * calls. Most tests install a recording double through the SDK factory, drive the agent and
 * compare the JSON calls the double kept; one uses the local SDK instead and reads the file it
 * writes. The agent is a singleton with its own counters and start state, so the fixture resets it
 * around each test, and the table-driven tests reset it again and install a new recorder for each
 * case.
 */
#include "AttributionSDKAgent.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AgentsFixture.h"
#include "LocalAttributionSdk.h"
#include "RecordingAttributionSdk.h"

namespace agentstest {
namespace {

using outside::RecordingAttributionSdk;
using zantrel::AttributionSDKAgent;

// The server's present: 2024-03-10 00:00:05 UTC, a day after the device's (2024-03-09 16:00).
constexpr int64_t kServerNow = 1710028805;
// Midnight UTC at the start of the server's day, five seconds before kServerNow. Creation times
// are in milliseconds while the server time is in seconds. The LL suffix keeps the product in 64
// bits, as 1710028800 * 1000 does not fit in 32.
constexpr int64_t kServerDayStartMs = 1710028800LL * 1000;

class AttributionSDKAgentTest : public AgentsTest {
protected:
    // The base SetUp does not reset this agent, so it is done here. The server time is set after
    // the base has fixed the device clock, which gives the two clocks different dates.
    void SetUp() override {
        AgentsTest::SetUp();
        AttributionSDKAgent::ResetForTests();
        // The lambda reads the sdk member when it is called, so it hands out whichever recorder
        // the member holds at that moment.
        AttributionSDKAgent::SetSdkFactory([this] { return sdk; });
        zantrel::TimeUtil::SetServerTime(kServerNow);
    }
    void TearDown() override {
        AttributionSDKAgent::ResetForTests();
        AgentsTest::TearDown();
    }
    AttributionSDKAgent& agent() { return AttributionSDKAgent::Instance(); }
    // Leaves the agent started in debug mode with both ids set. The enabled flag has to come
    // first, because a start while disabled reaches no SDK. The ids show up later as open_id and
    // pid in the tracked events.
    void Start(const std::string& openId = "oid-7") {
        agent().enabled = true;
        agent().StartAttributionSDK(false, openId);
        agent().SetUserId("p-42");
    }

    std::shared_ptr<RecordingAttributionSdk> sdk = std::make_shared<RecordingAttributionSdk>();
};

// The retention events fire only on the day of creation and only when a counter lands exactly on
// its threshold: the second login, the third match end or the second match entry. The day is the
// server's; by the device clock, an account created at the server's midnight would belong to
// tomorrow.
TEST_F(AttributionSDKAgentTest, TheFirstDayFollowsTheServerDayAndDrivesTheRetentionEvents) {
    struct Case {
        const char* name;
        int64_t createTime;
        int32_t battles, logins, entries;
        int endGames, enterGames;  // calls after SetPlayerData
        std::vector<std::string> events;
    };
    // In the first row each counter reaches its threshold (2 logins, 2 + 1 match ends, 1 + 1
    // entries), so the creation day alone holds the events back. In the fourth row two match ends
    // take the count from 2 to 3 and then 4, and only the 3 sends an event. The sixth row starts
    // at 3 and 2, already on the thresholds, so the next calls go to 4 and 3 and send nothing.
    const std::vector<Case> cases = {
        {"created 23:59:59 yesterday", kServerDayStartMs - 1000, 2, 2, 1, 1, 1, {}},
        {"created 00:00:00 today, second login", kServerDayStartMs, 0, 2, 0, 0, 0, {"player_login_2"}},
        {"third login", kServerDayStartMs, 0, 3, 0, 0, 0, {}},
        {"third match end, then one more", kServerDayStartMs, 2, 1, 0, 2, 0, {"player_log_3"}},
        {"second and third match entry", kServerDayStartMs, 0, 1, 1, 0, 2, {"player_enter_game_2"}},
        {"counters past the thresholds", kServerDayStartMs, 3, 1, 2, 1, 1, {}},
        // Day numbers that agree in their low 25 bits count as the same day.
        {"a creation 2^25 days earlier",
         kServerDayStartMs - (int64_t{1} << 25) * 86'400'000,
         0,
         2,
         0,
         0,
         0,
         {"player_login_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttributionSDKAgent::ResetForTests();
        sdk = std::make_shared<RecordingAttributionSdk>();
        AttributionSDKAgent::SetSdkFactory([this] { return sdk; });
        Start();
        // Login events are decided inside this call, since nothing later in the loop reports a
        // login. The match counters only start from the given values here and move with the Track
        // calls below.
        agent().SetPlayerData(c.createTime, c.battles, c.logins, c.entries);
        for (int i = 0; i < c.endGames; ++i) agent().TrackThreeTimesEndGameEvent();
        for (int i = 0; i < c.enterGames; ++i) agent().TrackTwiceEnterGameEvent();
        EXPECT_EQ(sdk->Events(), c.events);
        // The counters advance on each call whether or not an event was sent, including for
        // accounts past their first day.
        EXPECT_EQ(agent().battleTimes(), c.battles + c.endGames);
        EXPECT_EQ(agent().enterGameTimes(), c.entries + c.enterGames);
        for (const auto& call : sdk->calls)
            if (call["call"] == "track") {
                EXPECT_EQ(call["properties"], (runtime::Json{{"open_id", "oid-7"}, {"pid", "p-42"}}));
            }
    }
}

// Start passes false for the release flag, which selects the dev token and run mode 1; a release
// start gives run mode 0.
TEST_F(AttributionSDKAgentTest, ADebugStartUsesTheDevTokenAndDebugMode) {
    Start();
    EXPECT_EQ(sdk->startedToken, "ATTRDEV0000000000000000000000001");
    EXPECT_EQ(sdk->calls.at(0)["runMode"], 1);
    EXPECT_EQ(sdk->calls.at(0)["clientId"], "oid-7");
}

// SetPlayerData is ignored while disabled: the counters end at 1, counted up from zero, and not at
// 6. Once the agent is enabled the given value is taken, and one more match end after INT32_MAX
// wraps to INT32_MIN.
TEST_F(AttributionSDKAgentTest, WhileDisabledNothingReachesTheSdkButTheCountersMoveAndWrap) {
    agent().StartAttributionSDK(true, "oid");
    agent().Init("oid", "nick", 3, true);
    agent().SetPlayerData(kServerDayStartMs, 5, 2, 5);
    agent().TrackThreeTimesEndGameEvent();
    agent().TrackTwiceEnterGameEvent();
    agent().TrackEnterGameEvent();
    agent().UserSet({{"a", 1}});
    agent().Flush();
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_EQ(agent().battleTimes(), 1);
    EXPECT_EQ(agent().enterGameTimes(), 1);
    EXPECT_FALSE(AttributionSDKAgent::attributionHostObject());

    Start();
    agent().SetPlayerData(kServerDayStartMs, INT32_MAX, 1, 0);
    agent().TrackThreeTimesEndGameEvent();
    EXPECT_EQ(agent().battleTimes(), INT32_MIN);
}

// The second start is ignored although its flag and id differ. The placeholder replaces an empty
// id only as the SDK's clientId; tracked events still carry the empty open_id.
TEST_F(AttributionSDKAgentTest, StartsOnceWithTheTokenByReleaseFlagAndThePlaceholderForAnEmptyOpenId) {
    agent().enabled = true;
    agent().StartAttributionSDK(true, "");
    agent().StartAttributionSDK(false, "other");
    ASSERT_EQ(sdk->calls.size(), 1u);
    EXPECT_EQ(sdk->startedToken, "ATTRREL0000000000000000000000002");
    EXPECT_EQ(sdk->calls[0], (runtime::Json{{"call", "start"},
                                            {"token", "***"},
                                            {"clientId", "default_placeholder"},
                                            {"runMode", 0},
                                            {"channel", "base_channel"}}));
    auto host = AttributionSDKAgent::attributionHostObject();
    ASSERT_TRUE(host);
    agent().SetUserId("p");
    agent().TrackUserLoginEvent();
    EXPECT_EQ(sdk->calls.back()["properties"], (runtime::Json{{"open_id", ""}, {"pid", "p"}}));
    // A login is two calls in a fixed order: the user's login count goes up by one, then the event
    // is tracked. SetUserId makes no SDK call of its own.
    EXPECT_EQ(sdk->calls[sdk->calls.size() - 2],
              (runtime::Json{{"call", "userAdd"}, {"properties", {{"user_login_cnt", 1}}}}));

    // Clear drops the host object, whose destruction is complete after the next frame. It does not
    // allow a new start: the count stays at 3, which is start, userAdd and track.
    agent().Clear();
    player->RunFrames(1);
    EXPECT_TRUE(host->destroyed());
    EXPECT_FALSE(AttributionSDKAgent::attributionHostObject());
    agent().StartAttributionSDK(true, "again");
    EXPECT_EQ(sdk->calls.size(), 3u);
}

// A success sets the init flag and flushes once. A repeated success logs an error without a second
// flush, and a failure logs its message and leaves the flag unset. The recorder answers inside
// Init, so no frame is needed before the checks.
TEST_F(AttributionSDKAgentTest, InitCountsTheLoginAndTheCallbackFlushesOnceAndLogsRepeatsAndFailures) {
    struct Case {
        RecordingAttributionSdk::InitAnswer answer;
        bool success;
        int flushes;
        bool errorLogged;
    };
    for (const auto& c : {Case{RecordingAttributionSdk::InitAnswer::Success, true, 1, false},
                          Case{RecordingAttributionSdk::InitAnswer::SuccessTwice, true, 1, true},
                          Case{RecordingAttributionSdk::InitAnswer::Failure, false, 0, true}}) {
        AttributionSDKAgent::ResetForTests();
        sdk = std::make_shared<RecordingAttributionSdk>();
        sdk->answer = c.answer;
        sdk->failureMessage = "bad app";
        AttributionSDKAgent::SetSdkFactory([this] { return sdk; });
        // Cleared for each case so that the error count covers this case alone. The last case is
        // the failure, which is why its message can still be looked for after the loop.
        logs.Clear();
        Start();
        agent().Init("oid-7", "nick", 12, true);
        EXPECT_EQ(agent().isInitSuccess(), c.success);
        int flushes = 0;
        for (const auto& call : sdk->calls) flushes += call["call"] == "flush";
        EXPECT_EQ(flushes, c.flushes);
        EXPECT_EQ(logs.Count(engine::LogType::Error), c.errorLogged ? 1u : 0u);
        EXPECT_EQ(sdk->Events(), std::vector<std::string>{"player_login"});
        // Index 3 because start, userAdd and the player_login track come first: the login is
        // counted before the SDK is initialised, so it is recorded even when init fails.
        const auto& init = sdk->calls[3];
        EXPECT_EQ(init, (runtime::Json{{"call", "init"},
                                       {"clientId", "oid-7"},
                                       {"nickName", "nick"},
                                       {"version", 12},
                                       {"openId", "oid-7"},
                                       {"enableSyncAttribution", true}}));
    }
    EXPECT_TRUE(logs.Contains("bad app", engine::LogType::Error));
}

// A null factory selects the local SDK. Its answer needs frames to arrive, so the init flag is
// still false straight after Init.
TEST_F(AttributionSDKAgentTest, TheLocalSdkWritesOneLinePerCallWithoutTheTokenAndAnswersInALaterFrame) {
    AttributionSDKAgent::SetSdkFactory(nullptr);
    agent().enabled = true;
    agent().StartAttributionSDK(true, "");
    agent().Init("", "", 1, false);
    EXPECT_FALSE(agent().isInitSuccess());
    player->RunFrames(2);
    EXPECT_TRUE(agent().isInitSuccess());
    std::ifstream in(folder / "data" / "Attribution" / "events.jsonl");
    std::vector<runtime::Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(runtime::Json::parse(line));
    // The five lines are start, userAdd, track, init and the flush that follows the successful
    // answer.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["token"], "***");
    EXPECT_EQ(lines[2]["event"], "player_login");
    EXPECT_EQ(lines[4]["call"], "flush");
    std::ifstream whole(folder / "data" / "Attribution" / "events.jsonl");
    const std::string text((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Both configured tokens begin with "ATTR", so this one search covers either. It is
    // case-sensitive, so words such as "Attribution" do not match.
    EXPECT_EQ(text.find("ATTR"), std::string::npos);
    for (const auto& entry : logs.entries()) EXPECT_EQ(entry.message.find("ATTR"), std::string::npos) << entry.message;
}

}  // namespace
}  // namespace agentstest
