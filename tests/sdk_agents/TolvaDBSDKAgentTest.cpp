// The analytics agent: every typed report's event name, property names, types and key order as
// they reach the pipeline, the launch steps, the enabled gate and Init.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ABTest/ABTestNetworkComponent.h"
#include "ABTest/ABTestService.h"
#include "AgentsFixture.h"

namespace agentstest {
namespace {

using runtime::Json;
using zantrel::TolvaDBSDKAgent;
using zantrel::tolvadb::TDBProperties;
using Step = TolvaDBSDKAgent::LoginStep;

// Gives each test the agent singleton already enabled and loaded with fixed ids, so the expected
// JSON can be written as constants: pid "p-9", gmap 3 and match_id 44 in the reports below come
// from here. Init is not called, so the launch id is still 0 unless a test calls it.
class TolvaDBSDKAgentTest : public AgentsTest {
protected:
    // Looks the instance up on each call, so no reference is held across a ResetForTests().
    TolvaDBSDKAgent& agent() { return TolvaDBSDKAgent::Instance(); }

    void SetUp() override {
        AgentsTest::SetUp();
        // The gate has to open before the setters run: a disabled agent drops SetUserId, and pid
        // would then be reported as null instead of "p-9".
        agent().enabled = true;
        agent().SetUserId("p-9");
        agent().SetMapId(3);
        agent().SetMatchId(44);
        // Forgets the calls made by the setup itself, so a test sees just what it causes.
        pipeline->ClearCalls();
    }
};

// All nine settings under the keys the game uses, which differ from the reported names:
// LobbyVolume goes out as hall_vol and GraphicQuality as war_quality_type. The values mix a
// fraction, booleans and integers, so a lost or converted type shows up in the expected text.
TDBProperties FullSettings() {
    return {{"Sensitivity", 1.5},  {"GunVibrate", true}, {"SuperWeaponVibrate", false},
            {"BGMVolume", 80},     {"LobbyVolume", 70},  {"WarVolume", 60},
            {"GraphicQuality", 2}, {"GraphicFrame", 1},  {"UpperLeftFire", 0}};
}

// Compares the properties as raw JSON text rather than as parsed objects, so a change of key order
// or of type (1, true and "1" are three different results) fails just as a wrong value does. A new
// typed report needs a row here.
TEST_F(TolvaDBSDKAgentTest, EveryTypedReportSendsItsEventAndProperties) {
    // One report: the event name expected, the call that should send it, and the exact properties
    // text.
    struct Case {
        const char* event;
        std::function<void(TolvaDBSDKAgent&)> call;
        const char* properties;
    };
    // Several ids are above 4294967295, for example 9000000000, so a parameter or conversion
    // narrowed to 32 bits would change the text. The rows also pin where an id travels as text:
    // trace_id is "-5" in quotes, while shared_pid in the same report is a number.
    const std::vector<Case> cases = {
        {"attribution_login", [](auto& a) { a.ReportAttributionLogin(); }, "{}"},
        {"ads_click", [](auto& a) { a.ReportADClickEvent("lobby", 2); }, R"({"ad_position":"lobby","ad_status":2})"},
        {"button_click", [](auto& a) { a.ReportButtonClickEvent("shop", "b7", 9000000000); },
         R"({"button_type":"shop","button_id":"b7","pid":9000000000})"},
        {"share_log", [](auto& a) { a.ReportShareLog(-5, 1, 6000000000, 4, 7000000000, 2, 3); },
         R"({"trace_id":"-5","share_stat":1,"shared_pid":6000000000,"share_player_num":4,"pid":7000000000,"mode":2,"share_position":3})"},
        {"login_client", [](auto& a) { a.ReportLoginLog("LoadMain", Step::LoadMain); },
         R"({"login_id":0,"step_id":8,"step_name":"LoadMain"})"},
        {"enter_game", [](auto& a) { a.ReportEnterGameLog("match", 2); },
         R"({"enter_game_id":0,"enter_game_step_id":2,"enter_game_step_name":"match","pid":"p-9","gmap":3,"match_id":44})"},
        {"mode_1v1", [](auto& a) { a.ReportEnter1V1WarLog("w1", 8000000000, 5, 6); },
         R"({"war_id":"w1","opponent_pid":8000000000,"map_type":5,"gun_type":6})"},
        {"game_setting_result", [](auto& a) { a.ReportGameSettingResultLog(true, FullSettings()); },
         R"({"is_reset":1,"war_quality_type":2,"war_frame_type":1,"bgm_vol":80,"hall_vol":70,"war_vol":60,"sensitivity":1.5,"gun_vibrate":true,"superweapon_vibrate":false,"upperleft_fire":0})"},
        {"game_setting_alter",
         [](auto& a) {
             // A null setting and an absent one are told apart. BGMVolume is present with null and
             // is sent as null; the other eight keys are absent and are each sent as -1. The flag
             // false becomes the number 0.
             a.ReportGameSettingAlterLog(false, TDBProperties{{"BGMVolume", nullptr}});
         },
         R"({"is_reset":0,"war_quality_type":-1,"war_frame_type":-1,"bgm_vol":null,"hall_vol":-1,"war_vol":-1,"sensitivity":-1,"gun_vibrate":-1,"superweapon_vibrate":-1,"upperleft_fire":-1})"},
        {"diy_layout", [](auto& a) { a.ReportDiyCustomLayout(); }, R"({"pid":"p-9"})"},
        {"enter_room", [](auto& a) { a.ReportEnterRoom(); }, R"({"pid":"p-9"})"},
        {"war_end", [](auto& a) { a.ReportWarEnd(); }, R"({"pid":"p-9"})"},
        {"QuestShow", [](auto& a) { a.ReportQuestShow(12, 3400); }, R"({"level":12,"rank_score":3400})"},
        {"chat", [](auto& a) { a.ReportChatEvent(-5, 9000000001); }, R"({"from_pid":"-5","to_pid":"9000000001"})"},
        {"report", [](auto& a) { a.ReportReportEvent(11, true, false, 12); },
         R"({"report_pid":11,"report_nick":true,"report_pic":false,"pid":12})"},
        {"friendship", [](auto& a) { a.ReportFriendshipEvent(21, 1, 2, 22); },
         R"({"friend_pid":21,"friend_type":1,"friend_way":2,"pid":22})"},
        {"team",
         [](auto& a) {
             // The pid list stays a JSON array of numbers in the order given, and its second entry
             // does not fit in 32 bits.
             a.ReportTeamEvent({1, 9000000002}, 3, 4, 5, 6, 7);
         },
         R"({"pid_list":[1,9000000002],"alter_pid":3,"team_act_type":4,"group_id":5,"leader_pid":6,"team_type":7})"},
        {"team_invite", [](auto& a) { a.ReportTeamInviteEvent(31, 1, 2, 32); },
         R"({"to_pid":31,"invite_way":1,"invite_type":2,"pid":32})"},
        {"battle_pre_log", [](auto& a) { a.ReportBattlePreLog(1, 2, 3); }, R"({"change_type":1,"before":2,"after":3})"},
        {"client_stage_log", [](auto& a) { a.ReportClientStageLog("lobby", 1500, 1, 41, 2); },
         R"({"pid":41,"stage":"lobby","stage_time":1500,"state":1,"stage_level":2})"},
        {"hero_skill", [](auto& a) { a.ReportHeroSkillOperationEvent(1, 2, 3, 4); },
         R"({"hero_id":1,"skill_type":2,"skill_id":3,"skill_op_type":4})"},
        {"hero_deploy", [](auto& a) { a.ReportDeployHeroEvent(5, 6); }, R"({"hero_id":5,"last_hero_id":6})"},
        {"hero_skin_equip", [](auto& a) { a.ReportHeroSkinEquipEvent(7, 8, 1); },
         R"({"hero_id":7,"skin_item_id":8,"equip_stat":1})"},
        {"payment_trigger", [](auto& a) { a.ReportPaymentTriggerEvent(51, "gem60", 600); },
         R"({"pid":51,"product_id":"gem60","product_price":600})"},
        {"payment_created", [](auto& a) { a.ReportPaymentCreatedEvent(51, "gem60", 600, "o-1"); },
         R"({"pid":51,"product_id":"gem60","product_price":600,"order_id":"o-1"})"},
        {"payment_processing", [](auto& a) { a.ReportPaymentProcessingEvent(51, "gem60", 600, "o-1"); },
         R"({"pid":51,"product_id":"gem60","product_price":600,"order_id":"o-1"})"},
        {"payment_completed", [](auto& a) { a.ReportPaymentCompletedEvent(51, "gem60", 600, "o-1", true, 0, ""); },
         R"({"pid":51,"product_id":"gem60","product_price":600,"order_id":"o-1","result":1,"error_code":0,"error_message":""})"},
        {"payment_failed", [](auto& a) { a.ReportPaymentFailedEvent(51, "gem60", 600, "o-1", 6001, "cancelled"); },
         R"({"pid":51,"product_id":"gem60","product_price":600,"order_id":"o-1","result":0,"error_code":6001,"error_message":"cancelled"})"},
        {"payment_miss_order", [](auto& a) { a.ReportPaymentMissOrderEvent(51, "o-2", 300); },
         R"({"pid":51,"order_id":"o-2","product_price":300})"},
        {"qrcode_save", [](auto& a) { a.ReportQrCodeSaveLog("u1", 1); }, R"({"#user_id":"u1","qrcode_save_stat":1})"},
        {"qrcode_scan", [](auto& a) { a.ReportQrCodeScanLog("u1", 61); }, R"({"#user_id":"u1","be_pid":61})"},
        {"remark", [](auto& a) { a.ReportRemarkLog("u1", 61, "nice"); },
         R"({"#user_id":"u1","be_pid":61,"remark_content":"nice"})"},
        {"recommend_purchase", [](auto& a) { a.ReportRecommendPurchase(1, 2, 3, 4, 5, 6, 7, 8); },
         R"({"goods_id":1,"goods_type":2,"item_id":3,"item_num":4,"coin_num":5,"coin_type":6,"level":7,"grade_score":8})"},
        {"recruit_join",
         [](auto& a) {
             // The last flag is sent as 1, not true, unlike report_nick in the "report" row, which
             // keeps its boolean. Flags have no common form across the reports, so check the row
             // before changing one.
             a.ReportRecruitJoinLog(71, 72, 2, {73, 74}, 1, 9, 1000, 9000000003, true);
         },
         R"({"pid":71,"recruit_id":72,"player_num":2,"player_list":[73,74],"gmod":1,"gmap":9,"min_grade":1000,"recruit_duration":9000000003,"is_quick_join":1})"},
    };
    for (const auto& c : cases) {
        // Puts the event name into any failure message, since every row fails at the same
        // assertion.
        SCOPED_TRACE(c.event);
        // Without this the reports of earlier rows would still be in the list and the comparison
        // below would fail from the second row on.
        pipeline->ClearCalls();
        c.call(agent());
        // Comparing the whole list also proves that the call sent exactly one report. As an ASSERT
        // it ends the test at the first bad row, so later rows are not checked until that one
        // passes.
        ASSERT_EQ(Reports(), std::vector<Json>{Json::array({c.event, c.properties})});
    }
}

// User properties follow another rule than events: a setting without a usable value is left out
// instead of being sent as -1 or null. The recorded entries also have another shape, two numbers
// followed by the properties text, where an event has its name and the text.
TEST_F(TolvaDBSDKAgentTest, UserPropertyReportsAreMutations) {
    TDBProperties partial = FullSettings();
    // Three ways for a setting to drop out: absent, null, and a key the agent does not know. Nine
    // settings less the absent and the null one leave the seven properties expected below, and
    // NotASetting adds none.
    partial.erase("GraphicFrame");
    partial["WarVolume"] = nullptr;
    partial["NotASetting"] = 1;
    agent().ReportGameSettingSetMutation(partial);
    agent().ReportCreatePlayer();
    EXPECT_EQ(
        Reports(),
        (std::vector<Json>{
            Json::array(
                {1, 1,
                 R"({"war_quality_type":2,"bgm_vol":80,"hall_vol":70,"sensitivity":1.5,"gun_vibrate":true,"superweapon_vibrate":false,"upperleft_fire":0})"}),
            Json::array({1, 3, R"({"pid":"p-9","create_player_time":1710000000})"}),
        }));
    // Shows that the creation time follows server time and not the device clock: 1710000000 - 100
    // = 1709999900.
    zantrel::TimeUtil::SetServerTime(kNowSeconds - 100);  // the device runs 100 s ahead
    pipeline->ClearCalls();
    agent().ReportCreatePlayer();
    // Index 2 is the properties text, after the two leading numbers. The calls were cleared just
    // before, so entry 0 is the second creation report.
    EXPECT_EQ(Reports()[0][2], R"({"pid":"p-9","create_player_time":1709999900})");
}

// The launch id is the time in seconds at the most recent Init and 0 before the first one. Reports
// sent between two Inits share one id, which is what ties the steps of a launch together.
TEST_F(TolvaDBSDKAgentTest, LoginStepsCarryTheLaunchIdOfTheLastInit) {
    // Pins both the number and the name of each step. The number is what reaches the pipeline as
    // step_id, so inserting an enumerator in the middle would shift the ids after it and fail
    // here.
    const std::vector<std::pair<int, const char*>> steps = {
        {1, "InitData"},
        {2, "CreateInstance"},
        {3, "StageManager"},
        {4, "InitPerfanalyzer"},
        {5, "ResetPerfanalyzer"},
        {6, "InitTolvaSDK"},
        {7, "InitGameLaunchInfo"},
        {8, "LoadMain"},
        {9, "InitTencentAwsSDK"},
        {10, "InitUIViewManager"},
        {11, "WXLogin"},
        {12, "ConnectGameInfo"},
        {13, "LoginPerformLoginInfo"},
        {14, "ConnectGameServerURL"},
        {15, "LoginSuccess"},
        {16, "ReLogin"},
        {17, "LoginFailed"},
        {18, "LoadABBaseInfo"},
        {19, "LoadABDiffInfo"},
        {20, "LoadAOTDll"},
        {21, "LoadHotDll"},
        {22, "DownAssetLocalSave"},
        {23, "DownBaseAsset"},
        {24, "SuperAccountLogin"},
        {25, "DeleteLocalFile"},
        {26, "TolvaAccountLogin"},
        {27, "AccountLogin"},
        {28, "GetServerList"},
        {29, "InitTolvaIAPSDK"},
        {30, "InitTolvaCompliance"},
    };
    for (const auto& [id, name] : steps) EXPECT_EQ(zantrel::to_string(static_cast<Step>(id)), name);

    // Sent before Init, so it must carry login_id 0. Its name "early" is not the enumerator's,
    // which shows that step_name is the caller's text while step_id comes from the enum.
    agent().ReportLoginLog("early", Step::InitData);
    agent().Init(true);
    EXPECT_EQ(agent().loginId(), kNowSeconds);
    // The steps the launcher reports, as it reports them.
    const std::vector<Step> launcher = {Step::InitPerfanalyzer, Step::InitGameLaunchInfo, Step::LoadMain,
                                        Step::ConnectGameInfo,  Step::LoadABBaseInfo,     Step::LoadABDiffInfo,
                                        Step::LoadAOTDll,       Step::LoadHotDll,         Step::DownAssetLocalSave,
                                        Step::DownBaseAsset,    Step::DeleteLocalFile,    Step::GetServerList};
    for (auto step : launcher) agent().ReportLoginLog(std::string(zantrel::to_string(step)), step);
    // The clock answers in milliseconds and the launch id is in seconds, so moving it by 60 s
    // makes the next id 1710000000 + 60 = 1710000060.
    zantrel::TimeUtil::SetDeviceClock([] { return (kNowSeconds + 60) * 1000; });
    // A second Init starts a new launch id; reports already sent keep the old one.
    agent().Init(true);
    agent().ReportLoginLog("again", Step::LoadMain);

    const auto reports = Reports();
    // One early report, twelve from the launcher list and one after the second Init. That puts the
    // last launcher step at index 12 and "again" at index 13.
    ASSERT_EQ(reports.size(), 14u);
    EXPECT_EQ(reports[0][1], R"({"login_id":0,"step_id":1,"step_name":"early"})");
    EXPECT_EQ(reports[1][1], R"({"login_id":1710000000,"step_id":4,"step_name":"InitPerfanalyzer"})");
    EXPECT_EQ(reports[12][1], R"({"login_id":1710000000,"step_id":28,"step_name":"GetServerList"})");
    EXPECT_EQ(reports[13][1], R"({"login_id":1710000060,"step_id":8,"step_name":"again"})");

    // The same steps are in the pipeline's output file, one JSON line each.
    std::ifstream in(pipeline->eventsFile());
    std::vector<int> ids;
    // In the file the properties are a nested object, not text as in the recorded calls, so the
    // step id can be read directly. Lines are expected in the order of the calls, which is why 8
    // appears twice: once in the first launch and once at the end.
    for (std::string line; std::getline(in, line);) ids.push_back(Json::parse(line)["properties"]["step_id"]);
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 7, 8, 12, 18, 19, 20, 21, 22, 23, 25, 28, 8}));
}

// Reports sent before the ids are known still go out. The numeric ids fall back to 0, but the
// player id is null, so a reader can tell "not set" from a real pid.
TEST_F(TolvaDBSDKAgentTest, EnterGameBeforeItsIdsCarriesZeroAndNull) {
    // Drops the user, map and match ids that SetUp stored.
    TolvaDBSDKAgent::ResetForTests();
    auto& fresh = TolvaDBSDKAgent::Instance();
    // A new agent starts disabled, so the gate has to be opened again.
    fresh.enabled = true;
    fresh.ReportEnterGameLog("s", 1);
    // Takes the current time in seconds as the enter-game id, so the second report carries
    // 1710000000. The first was sent before this call and keeps 0.
    fresh.SetEnterGameId();
    fresh.ReportEnterGameLog("s", 2);
    const auto reports = Reports();
    EXPECT_EQ(
        reports[0][1],
        R"({"enter_game_id":0,"enter_game_step_id":1,"enter_game_step_name":"s","pid":null,"gmap":0,"match_id":0})");
    EXPECT_EQ(
        reports[1][1],
        R"({"enter_game_id":1710000000,"enter_game_step_id":2,"enter_game_step_name":"s","pid":null,"gmap":0,"match_id":0})");
}

// Runs Init once for each build kind and checks which key, secret and endpoint reach the pipeline.
// The flag selects the pair: false takes the development key, true the release key; the endpoint
// is the same for both.
TEST_F(TolvaDBSDKAgentTest, InitUsesTheChannelKeysOfTheBuildKindAndLogsNoSecret) {
    agent().Init(false);
    // Lets the first Init finish and runs a frame, so its completion reaches the handler that
    // writes the success line checked further down.
    PipelineIdle();
    player->RunFrame();
    agent().Init(true);
    const auto calls = pipeline->calls();
    std::vector<Json> inits;
    for (const auto& c : calls) {
        if (c.method == "initialize") inits.push_back(c.args);
        if (c.method == "setChannel") {
            EXPECT_EQ(c.args[0], "zantrel");
        }
        if (c.method == "setPresetData") {
            // The preset data is JSON text and is compared exactly, so key order counts here too.
            EXPECT_EQ(c.args[0], R"({"#app_type":"native","#client_version":"4.3.11"})");
        }
    }
    ASSERT_EQ(inits.size(), 2u);
    using android::LinuxAnalyticsPipeline;
    // The recorded call holds a fingerprint instead of the secret, so the expected value is made
    // with the same function. The order of the list is the order of the Inits: development first,
    // release second.
    EXPECT_EQ(inits[0], Json::array({"DEV-KEY", LinuxAnalyticsPipeline::SecretFingerprint("DEV-SECRET-0001"),
                                     "https://ingest.example.test", 0}));
    EXPECT_EQ(inits[1], Json::array({"REL-KEY", LinuxAnalyticsPipeline::SecretFingerprint("REL-SECRET-0002"),
                                     "https://ingest.example.test", 0}));
    EXPECT_TRUE(logs.Contains("[TolvaDB] 初始化成功", engine::LogType::Log));
    EXPECT_TRUE(logs.Contains("[TolvaDB] 设置用户 ID： p-9", engine::LogType::Log));
    // Both configured secrets contain the word SECRET, so one search over the log finds either of
    // them. The offending line is printed on failure.
    for (const auto& line : logs.messages()) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
}

// The A/B client is given a host when the channel settings name an endpoint; with none set, Init
// leaves the host as the reset left it.
TEST_F(TolvaDBSDKAgentTest, InitHandsTheChannelsAbEndpointToTheAbClientOnlyWhenSet) {
    using zantrel::tolvadb::abtest::ABTestService;
    ABTestService::ResetForTests();
    agent().Init(false);
    EXPECT_EQ(ABTestService::Instance().ServerHost, "");

    const auto file = folder / "ChannelSettings.json";
    Json settings = Json::parse(std::ifstream(file));
    // Adds the endpoint to the first runtime configuration and keeps the rest of the file as it
    // was.
    settings["runtimeConfigs"][0]["tolvaDB"]["abTestEndpoint"] = "http://127.0.0.1:18080";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // PackageUtil reads it.
    std::ofstream(file) << settings.dump();
    // The settings already loaded have to be dropped and the file named again before Init(),
    // otherwise the agent would still see the configuration without the endpoint.
    zantrel::PackageUtil::Reset();
    zantrel::PackageUtil::SetChannelSettingsFile(file);
    zantrel::PackageUtil::Init();
    agent().Init(false);
    EXPECT_EQ(ABTestService::Instance().ServerHost, "http://127.0.0.1:18080");
    EXPECT_TRUE(engine::IsAlive(ABTestService::Instance().NetworkComponent()));
    // The A/B service and its network component are process-wide; resetting them keeps the local
    // host from leaking into later tests.
    ABTestService::ResetForTests();
    zantrel::tolvadb::abtest::ABTestNetworkComponent::ResetForTests();
}

// The gate covers local state as well as pipeline calls: after Init and SetUserId on a disabled
// agent the launch id is still 0 and there is no pid. SetOpenId and GetDeviceId pass through
// regardless.
TEST_F(TolvaDBSDKAgentTest, DisabledAgentReachesOnlyTheDeviceIdAndOpenId) {
    TolvaDBSDKAgent::ResetForTests();
    auto& off = TolvaDBSDKAgent::Instance();
    // The facade is created before the calls are cleared, so whatever its creation does is not
    // counted against the disabled agent.
    zantrel::tolvadb::bridge::TolvaDBAgent::EnsureCreated();
    pipeline->ClearCalls();
    off.Init(true);
    off.SetUserId("u");
    off.SetReportStatus(zantrel::tolvadb::TolvaDBReportStatus::StopCollect);
    off.SetSendType(zantrel::tolvadb::TolvaDBReportType::Now);
    off.Flush();
    off.ReportLoginLog("x", Step::LoadMain);
    off.ReportGameSettingSetMutation(FullSettings());
    off.ReportCreatePlayer();
    off.Dispose();
    EXPECT_TRUE(pipeline->calls().empty());
    EXPECT_EQ(off.loginId(), 0);
    EXPECT_FALSE(off.pid().has_value());

    off.SetOpenId("open");  // passes to the facade (which makes no call on Android)
    const auto id = off.GetDeviceId();
    EXPECT_EQ(id.size(), 32u);
    // The list has been empty up to SetOpenId, so a single entry proves both that the device id
    // was asked for once and that SetOpenId made no pipeline call.
    EXPECT_EQ(pipeline->methods(), (std::vector<std::string>{"getDeviceId"}));
}

// The log lines carry the enumerator names rather than their numbers, and each of the three calls
// becomes one pipeline call in the same order.
TEST_F(TolvaDBSDKAgentTest, StatusAndSendTypeAreLoggedByName) {
    agent().SetReportStatus(zantrel::tolvadb::TolvaDBReportStatus::OnlyCollect);
    agent().SetSendType(zantrel::tolvadb::TolvaDBReportType::Delay);
    agent().Flush();
    EXPECT_TRUE(logs.Contains("[TolvaDB] 设置 Report 状态： OnlyCollect"));
    EXPECT_TRUE(logs.Contains("[TolvaDB] 设置 Send 类型： Delay"));
    EXPECT_EQ(pipeline->methods(), (std::vector<std::string>{"setSDKStatus", "setSDKSendType", "flush"}));
}

// Each Init adds one completion handler and Dispose removes one, so the two have to be paired by
// the caller.
TEST_F(TolvaDBSDKAgentTest, DisposeDropsOneCompletionHandler) {
    agent().Init(true);
    agent().Init(true);  // subscribes a second time
    // Runs before any frame does, so both completion notices are still to be delivered when the
    // handler goes.
    agent().Dispose();
    PipelineIdle();
    player->RunFrame();
    // Two notices, each reaching the one handler left.
    int successes = 0;
    // Adds 1 for each line equal to the success text. Two notices times one handler give 2; with
    // both handlers left it would be 4, and with none 0.
    for (const auto& line : logs.messages()) successes += line == "[TolvaDB] 初始化成功";
    EXPECT_EQ(successes, 2);
}

}  // namespace
}  // namespace agentstest
