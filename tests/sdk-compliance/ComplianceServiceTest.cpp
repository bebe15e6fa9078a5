/*
 * Tests how the compliance service turns an account's real-name data into what the game and the
 * player get. Login hands JSON fields over, ExecuteAntiAddiction decides on them, and the decision
 * shows in the recorded events, countdown starts, alerts, heartbeat and view. The test then plays
 * the outside world: it calls the platform's time callbacks, presses alert buttons, lets game time
 * pass with Play and answers or fails the requests sent. Parameterised suites cover the start, the
 * periodic status query and the player's entry; single tests cover logout, observers, number
 * reading and the inner API.
 */
#include "ComplianceFixture.h"

#include "ComplianceLogger.h"
#include "Format.h"
#include "GameObject.h"
#include "LogCapture.h"
#include "ModuleRegister/ModuleRegister.h"
#include "Network/ComplianceRequests.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Player.h"
#include "TolvaCompliance.h"

#include <gtest/gtest.h>

namespace zantrel::test {
namespace {

// One login and its complete outcome: extra goes to Login, the remaining fields are what must be
// recorded afterwards. An empty list is an expectation too, namely that nothing of that kind
// happened.
struct StartCase {
    const char* name;
    Json extra;
    std::vector<std::string> events;
    std::vector<std::int32_t> countdown;
    bool heartbeat;
    bool view;
    std::vector<std::string> alertButtons;
};

class StartCheckTest : public ComplianceTest, public ::testing::WithParamInterface<StartCase> {};

// Compares all outputs in each case, so a case that expects a countdown also fails on a stray
// alert or an opened view.
TEST_P(StartCheckTest, DecidesBetweenResultCountdownViewAndNotice) {
    const auto& c = GetParam();
    Login(c.extra);
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(platform->starts, c.countdown);
    EXPECT_EQ(Beating(), c.heartbeat);
    EXPECT_EQ(ViewOpen(), c.view);
    std::vector<std::string> buttons;
    for (const auto& alert : platform->alerts) buttons.push_back(alert.button);
    EXPECT_EQ(buttons, c.alertButtons);
    // The view is held weakly, so its name is read just where the case expects an open view;
    // elsewhere lock() may give null.
    if (c.view) {
        EXPECT_EQ(service->_view.lock()->name(), "RealnameAuthView");
    }
}

// Status 1 lets an adult in even with remain_time 0, while a minor needs time left: 3600 starts a
// countdown and the heartbeat, 0 brings the notice in place of a result. Status 2 reports its
// result and keeps the heartbeat going without a countdown. Status 3 opens the view and posts no
// event, and a missing status behaves the same way.
INSTANTIATE_TEST_SUITE_P(
    Accounts, StartCheckTest,
    ::testing::Values(StartCase{"adult",
                                {{"nppa_status", 1}, {"adult", true}, {"remain_time", 0}},
                                {"result 1 True 0"},
                                {},
                                false,
                                false,
                                {}},
                      StartCase{"minor_with_time",
                                {{"nppa_status", 1}, {"adult", false}, {"remain_time", 3600}},
                                {"result 1 False 3600"},
                                {3600},
                                true,
                                false,
                                {}},
                      StartCase{"minor_without_time",
                                {{"nppa_status", 1}, {"adult", false}, {"remain_time", 0}},
                                {"not during game time"},
                                {},
                                false,
                                false,
                                {"我知道了"}},
                      StartCase{"failed", {{"nppa_status", 3}, {"adult", true}}, {}, {}, false, true, {}},
                      StartCase{"no_status", {{"adult", true}, {"remain_time", 100}}, {}, {}, false, true, {}},
                      StartCase{"waiting",
                                {{"nppa_status", 2}, {"adult", false}, {"remain_time", 0}},
                                {"result 2 False 0"},
                                {},
                                true,
                                false,
                                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both entry points check the login for themselves, which is why the same error is expected twice,
// once for each call.
TEST_F(ComplianceTest, NotLoggedInPostsTheErrorAndStartsNothing) {
    account->loggedIn = false;
    TolvaCompliance::ExecuteAntiAddiction();
    TolvaCompliance::API().StartChildProtectionRules();
    EXPECT_EQ(events, (std::vector<std::string>{"error -1 当前未登录账号，无法执行此功能",
                                                "error -1 当前未登录账号，无法执行此功能"}));
    EXPECT_FALSE(Beating());
    EXPECT_FALSE(ViewOpen());
}

// The reported RemainTime is not the login's number. An adult gets -1 for no limit although 50 was
// sent, and a minor gets what the running countdown has left.
TEST_F(ComplianceTest, AdultReportsNoTimeLimitAndMinorReportsTheCountdown) {
    Login({{"nppa_status", 1}, {"adult", true}, {"remain_time", 50}});
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_EQ(TolvaCompliance::GetCurrentRealnameCer()->RemainTime, -1);
    EXPECT_TRUE(service->IsAdults());

    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", 3600}});
    TolvaCompliance::ExecuteAntiAddiction();
    // Sets the fake timer apart from the login's 3600, so the report of 1234 can have come from
    // the timer alone.
    platform->running = 1234;
    EXPECT_EQ(TolvaCompliance::GetCurrentRealnameCer()->RemainTime, 1234);
    EXPECT_FALSE(service->IsAdults());
    // The report is a copy: the module's own model keeps the server's value.
    EXPECT_EQ(service->CerModel->RemainTime, 3600);
}

// Minutes are rounded down: 900 seconds give 15, while 899 / 60 = 14.98 gives 14. The button of
// each notice must also remember the minutes of its own notice.
TEST_F(ComplianceTest, WarningsShowWholeMinutesAndTheNoticesRunTheirOwnActions) {
    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", 3600}});
    TolvaCompliance::ExecuteAntiAddiction();
    // ASSERT ends the test here if the start handed over no callback, since the following lines
    // call it.
    ASSERT_TRUE(platform->onTimeLeft);
    platform->onTimeLeft(900);
    platform->onTimeLeft(899);
    ASSERT_EQ(platform->alerts.size(), 2u);
    EXPECT_EQ(platform->alerts[0].content, "未成年可游玩时间剩余15分钟，请合理安排时间，注意休息～");
    EXPECT_EQ(platform->alerts[1].content, "未成年可游玩时间剩余14分钟，请合理安排时间，注意休息～");
    EXPECT_EQ(platform->alerts[0].title, "健康系统提示");
    // Pressing the second notice must log 14 and leave 15 unlogged; an action shared between the
    // notices would mix them up.
    platform->alerts[1].ok();
    EXPECT_TRUE(log_.Contains("14 分钟警告弹窗点击回调"));
    EXPECT_FALSE(log_.Contains("15 分钟警告弹窗点击回调"));

    // Drops the result posted by the start, so that the comparisons below see just what the end of
    // the time causes.
    events.clear();
    platform->onTimeUp();
    ASSERT_EQ(platform->alerts.size(), 3u);
    EXPECT_EQ(platform->alerts[2].content, "您好，防沉迷时间已到，该账号将退出游戏。请您注意休息。");
    EXPECT_EQ(platform->alerts[2].button, "退出游戏");
    // The heartbeat has already stopped when the notice appears. It does not wait for the button,
    // which adds the "confirm" event.
    EXPECT_FALSE(Beating());
    EXPECT_EQ(events, std::vector<std::string>{"not during game time"});
    platform->alerts[2].ok();
    EXPECT_EQ(events, (std::vector<std::string>{"not during game time", "confirm"}));
}

// A negative remain_time counts as no time left: -5 leads to the notice, and no countdown is
// started with it.
TEST_F(ComplianceTest, MinorWithoutTimeGetsTheNoticeAndItsButtonConfirms) {
    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", -5}});
    TolvaCompliance::ExecuteAntiAddiction();
    ASSERT_EQ(platform->alerts.size(), 1u);
    EXPECT_EQ(platform->alerts[0].content, kNoTimeContent);
    EXPECT_TRUE(platform->starts.empty());
    platform->alerts[0].ok();
    EXPECT_EQ(events, (std::vector<std::string>{"not during game time", "confirm"}));
}

// One answer to the periodic query and the state it must leave behind. The expected stops count
// the platform's stop calls, so 0 means that the countdown from the start was left alone.
struct QueryCase {
    const char* name;
    std::string answer;  // empty: the request fails
    bool heartbeat;
    std::vector<std::int32_t> countdown;  // after the start's 3600
    int stops;
    std::vector<std::string> events;  // after the start's result
    bool view;
};

class HeartbeatQueryTest : public ComplianceTest, public ::testing::WithParamInterface<QueryCase> {};

// Starts a minor with 3600 seconds, lets the heartbeat send its first query and applies the case's
// answer. A further period then shows whether the heartbeat really goes on or has ended.
TEST_P(HeartbeatQueryTest, EveryTwoMinutesOfGameTimeTheStatusDecides) {
    const auto& c = GetParam();
    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", 3600}});
    TolvaCompliance::ExecuteAntiAddiction();
    events.clear();
    // Checks the edge of the period: nothing is sent after 119 seconds, and the 120th brings the
    // query.
    Play(119);
    EXPECT_TRUE(network->sent.empty());
    Play(1);
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].request->Path(), "/native/query_identity_auth");
    EXPECT_TRUE(network->sent[0].request->HasToken());
    EXPECT_TRUE(network->sent[0].request->AppID());
    if (c.answer.empty())
        network->Fail(ServiceError(500, "boom"));
    else
        network->Answer(c.answer);
    // Skips the first entry, the 3600 from the start, so that the list holds just the countdowns
    // caused by the answer.
    std::vector<std::int32_t> countdown(platform->starts.begin() + 1, platform->starts.end());
    EXPECT_EQ(countdown, c.countdown);
    EXPECT_EQ(platform->stops, c.stops);
    EXPECT_EQ(Beating(), c.heartbeat);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(ViewOpen(), c.view);
    // One more full period: a live heartbeat sends a second query, a stopped one leaves the count
    // at 1.
    Play(120);
    EXPECT_EQ(network->sent.size(), c.heartbeat ? 2u : 1u);
}

// An adult's answer ends countdown and heartbeat without an event. A minor's answer restarts the
// countdown with the server's number, even with 0, and the query itself then shows no notice. A
// failed status stops both, posts "retry" and opens the view. Waiting and a failed request leave
// the running countdown as it was and keep the heartbeat.
INSTANTIATE_TEST_SUITE_P(
    Answers, HeartbeatQueryTest,
    ::testing::Values(
        QueryCase{"waiting", R"({"nppa_status":2,"adult":false,"remain_time":10})", true, {}, 0, {}, false},
        QueryCase{"adult", R"({"nppa_status":1,"adult":true,"remain_time":0})", false, {}, 1, {}, false},
        QueryCase{"minor", R"({"nppa_status":1,"adult":false,"remain_time":1800})", true, {1800}, 0, {}, false},
        QueryCase{"minor_out_of_time", R"({"nppa_status":1,"adult":false,"remain_time":0})", true, {0}, 0, {}, false},
        QueryCase{"failed", R"({"nppa_status":3,"adult":false,"remain_time":0})", false, {}, 1, {"retry"}, true},
        QueryCase{"request_failure", "", true, {}, 0, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Status 2 is enough to get the heartbeat going, so a query is there to fail after 120 seconds.
// The log line must carry the error's own message.
TEST_F(ComplianceTest, RequestFailureOfTheQueryIsLoggedOnly) {
    Login({{"nppa_status", 2}});
    TolvaCompliance::ExecuteAntiAddiction();
    Play(120);
    network->Fail(ServiceError(500, "boom"));
    EXPECT_TRUE(log_.Contains("心跳请求失败 - boom", engine::LogType::Error));
}

TEST_F(ComplianceTest, LogoutStopsCountdownAndHeartbeatAndTheNextLoginStartsFresh) {
    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", 3600}});
    TolvaCompliance::ExecuteAntiAddiction();
    // The flag and the logout event are separate in the fake account, so the test changes the one
    // and raises the other.
    account->loggedIn = false;
    account->logout.Invoke();
    EXPECT_EQ(platform->stops, 1);
    EXPECT_EQ(platform->resets, 1);
    EXPECT_FALSE(Beating());
    EXPECT_EQ(service->CerModel, nullptr);
    // 240 seconds are two heartbeat periods, so a heartbeat that had survived the logout would
    // have sent a query by now.
    Play(240);
    EXPECT_TRUE(network->sent.empty());

    events.clear();
    // This login carries no remain_time, and the result event shows it as 0.
    Login({{"nppa_status", 1}, {"adult", true}});
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_EQ(events, std::vector<std::string>{"result 1 True 0"});
}

// The second login has text where the status number belongs, so reading it fails and is logged as
// an error. The model must stay as the first login left it, not half overwritten: IsAdult is still
// true although the bad data said false.
TEST_F(ComplianceTest, ExtraDataThatDoesNotReadKeepsThePreviousModel) {
    Login({{"nppa_status", 1}, {"adult", true}});
    Login({{"nppa_status", "one"}, {"adult", false}});
    EXPECT_TRUE(log_.Contains("登录解析实名模型出错 -> ", engine::LogType::Error));
    ASSERT_NE(service->CerModel, nullptr);
    EXPECT_TRUE(service->CerModel->IsAdult);
}

// The server's number may be larger than the field. It must stop at the nearest limit instead of
// wrapping round, because a wrapped value could turn a huge allowance into a short or negative
// one.
TEST(RealnameCerResultTest, RemainTimeIsClampedIntoThirtyTwoBits) {
    // 4294967396 is 2^32 + 100 and would become 100 if the upper bits were cut off;
    // 18446744073709551615 is 2^64 - 1 and would become -1 as a signed number. 1e30 is beyond the
    // integer types altogether, and 59.9 loses its fraction. The lowest value is written as a
    // subtraction because the literal 2147483648 does not fit into an int.
    const std::vector<std::pair<Json, std::int32_t>> cases = {
        {Json::parse(R"({"remain_time": 4294967396})"), 2147483647},
        {Json::parse(R"({"remain_time": -9999999999})"), -2147483647 - 1},
        {Json::parse(R"({"remain_time": 18446744073709551615})"), 2147483647},
        {Json::parse(R"({"remain_time": 1e30})"), 2147483647},
        {Json::parse(R"({"remain_time": 59.9})"), 59},
        {Json::parse(R"({"remain_time": 60})"), 60},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json.dump());
        EXPECT_EQ(json.get<RealnameCerResult>().RemainTime, expected);
    }
    // Without a known status the result reads as Failed, both for an empty object and for the
    // number 7. Unclear data therefore leads to the real-name view and not into the game.
    const auto fresh = Json::object().get<RealnameCerResult>();
    EXPECT_EQ(fresh.NppaStatus(), RealnameCerType::Failed);
    EXPECT_EQ(Json::parse(R"({"nppa_status": 7})").get<RealnameCerResult>().NppaStatus(), RealnameCerType::Failed);
    EXPECT_EQ(Json::parse(R"({"nppa_status": 2})").get<RealnameCerResult>().NppaStatus(), RealnameCerType::Waiting);
}

// The first observer alters the result it is given. The second must still see an adult, and the
// service's model must not change either.
TEST_F(ComplianceTest, ObserversAreCalledOnceEachInOrderWithTheirOwnCopy) {
    std::vector<std::string> order;
    auto first = std::make_shared<AntiAddictionObserver>();
    first->OnRealnameCerResultAction = [&](std::shared_ptr<RealnameCerResult> r, auto) {
        order.push_back("first");
        r->IsAdult = false;
        r->RemainTime = 1;
    };
    auto second = std::make_shared<AntiAddictionObserver>();
    second->OnRealnameCerResultAction = [&](std::shared_ptr<RealnameCerResult> r, auto) {
        order.push_back(r->IsAdult ? "second adult" : "second changed");
    };
    // Begins with an empty list, so that the calls recorded here come from the two observers added
    // below.
    TolvaCompliance::RemoveAllObserver();
    TolvaCompliance::AddObserver(first);
    TolvaCompliance::AddObserver(second);
    // Adding the same observer again must have no effect: the expected order holds "first" once,
    // at its original place.
    TolvaCompliance::AddObserver(first);
    Login({{"nppa_status", 1}, {"adult", true}});
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second adult"}));
    EXPECT_TRUE(service->CerModel->IsAdult);
    // One removal is enough although the observer was added twice, because the second adding left
    // no entry behind.
    TolvaCompliance::RemoveObserver(first);
    order.clear();
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_EQ(order, std::vector<std::string>{"second adult"});
}

// The server's answer to an entered identity, and what the game and the platform must have got
// once the view has closed.
struct EntryCase {
    const char* name;
    std::string answer;
    std::vector<std::string> events;
    std::vector<std::int32_t> countdown;
    bool heartbeat;
};

class ViewEntryTest : public ComplianceTest, public ::testing::WithParamInterface<EntryCase> {};

// Begins with a failed status to get the view open, submits a name and number, and checks that the
// new status is then handled as it would be at a start.
TEST_P(ViewEntryTest, ASuccessfulEntryClosesTheViewAndLetsTheGameGoOn) {
    const auto& c = GetParam();
    Login({{"nppa_status", 3}});
    TolvaCompliance::ExecuteAntiAddiction();
    ASSERT_TRUE(ViewOpen());
    bool succeeded = false;
    // The number comes before the name in this call. The callback passes control back with
    // OnSuccessAuth, which closes the view and acts on the new status.
    service->CommitInfoAuth("测试用户", "110101199003074514",
                            ResultCallable<RealnameCerResult>([&](const RealnameCerResult&) {
                                succeeded = true;
                                service->OnSuccessAuth();
                            }));
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].request->Path(), "/native/fill_identity_auth");
    EXPECT_EQ(network->sent[0].request->Parameters(),
              (Json{{"id_number", "110101199003074514"}, {"name", "测试用户"}}));
    network->Answer(c.answer);
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(ViewOpen());
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(platform->starts, c.countdown);
    EXPECT_EQ(Beating(), c.heartbeat);
    // Neither the number nor the name may reach the log, although both have just gone through the
    // service into a request.
    EXPECT_FALSE(log_.Contains("110101199003074514"));
    EXPECT_FALSE(log_.Contains("测试用户"));
}

// The outcomes match those of the start check: 600 seconds start a countdown, waiting starts the
// heartbeat alone, and a minor with 0 gets the event of the notice instead of a result.
INSTANTIATE_TEST_SUITE_P(
    Answers, ViewEntryTest,
    ::testing::Values(
        EntryCase{"adult", R"({"nppa_status":1,"adult":true,"remain_time":0})", {"result 1 True 0"}, {}, false},
        EntryCase{"waiting", R"({"nppa_status":2,"adult":false,"remain_time":0})", {"result 2 False 0"}, {}, true},
        EntryCase{"minor", R"({"nppa_status":1,"adult":false,"remain_time":600})", {"result 1 False 600"}, {600}, true},
        EntryCase{"minor_without_time",
                  R"({"nppa_status":1,"adult":false,"remain_time":0})",
                  {"not during game time"},
                  {},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching closes the view but leaves the failed status in place, so the next check opens a view
// again. The count of 2 shows that it was loaded anew.
TEST_F(ComplianceTest, SwitchClosesTheViewAndTellsTheGame) {
    Login({{"nppa_status", 3}});
    TolvaCompliance::ExecuteAntiAddiction();
    service->SwitchOtherAccount();
    EXPECT_FALSE(ViewOpen());
    EXPECT_EQ(events, std::vector<std::string>{"switch"});
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_TRUE(ViewOpen());
    EXPECT_EQ(viewLoads, 2);
}

// The return value tells the caller whether an alert was shown. With no platform service it is
// false, and the button's action is not run in its place.
TEST_F(ComplianceTest, PaymentAlertIsShownOnlyWithAPlatform) {
    int pressed = 0;
    EXPECT_TRUE(service->OpenAlert("健康系统提示", "额度", "我知道了", [&] { ++pressed; }));
    ASSERT_EQ(platform->alerts.size(), 1u);
    platform->alerts[0].ok();
    EXPECT_EQ(pressed, 1);
    service->PService.Service = nullptr;
    EXPECT_FALSE(service->OpenAlert("健康系统提示", "额度", "我知道了", [&] { ++pressed; }));
    EXPECT_EQ(pressed, 1);
}

// Submitting and fetching both post a result, but they treat the model differently. The accepted
// entry puts its 300 into the model, while the fetched 100 is reported and leaves the model at
// 300. A failed request becomes an error event with code and message.
TEST_F(ComplianceTest, InnerApiPostsResultsAndErrors) {
    Login({{"nppa_status", 3}});
    TolvaCompliance::API().ExecuteRealnameCertification(RealnameInfo("110101199003074514", "测试用户"));
    network->Answer(R"({"nppa_status":1,"adult":false,"remain_time":300})");
    EXPECT_EQ(service->CerModel->RemainTime, 300);
    TolvaCompliance::API().FetchRealnameCertificationResult();
    network->Answer(R"({"nppa_status":1,"adult":false,"remain_time":100})");
    EXPECT_EQ(service->CerModel->RemainTime, 300);
    TolvaCompliance::API().ExecuteRealnameCertification(RealnameInfo("x", "y"));
    network->Fail(ServiceError(400, "身份证号码无效"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"result 1 False 300", "result 1 False 100", "error 400 身份证号码无效"}));

    events.clear();
    // The countdown takes the model's 300, not the 100 fetched later.
    TolvaCompliance::API().StartChildProtectionRules();
    EXPECT_EQ(platform->starts, std::vector<std::int32_t>{300});
    // Started through the inner API, the rules show no alerts: a warning passes without one, and
    // the end of the time stops the heartbeat and posts its event.
    platform->onTimeLeft(60);
    EXPECT_TRUE(platform->alerts.empty());
    platform->onTimeUp();
    EXPECT_TRUE(platform->alerts.empty());
    EXPECT_FALSE(Beating());
    EXPECT_EQ(events, std::vector<std::string>{"not during game time"});
}

}  // namespace
}  // namespace zantrel::test
