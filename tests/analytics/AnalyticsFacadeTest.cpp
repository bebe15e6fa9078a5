// The facade and its Android agent against the recording pipeline: which bridge methods are
// called, with which arguments in which order, and which platform failures stop at the agent.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnalyticsFixture.h"
#include "NativeSystemClock.h"
#include "TDBEvent.h"
#include "TolvaDBSDK.h"
#include "internal/Utils/Constants.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace analyticstest {
namespace {

using runtime::Json;
using zantrel::tolvadb::TDBEvent;
using zantrel::tolvadb::TDBProperties;
using zantrel::tolvadb::TolvaDBConfig;
using zantrel::tolvadb::TolvaDBMutationOperate;
using zantrel::tolvadb::TolvaDBMutationType;
using zantrel::tolvadb::TolvaDBReportStatus;
using zantrel::tolvadb::TolvaDBReportType;
using zantrel::tolvadb::TolvaDBSDK;
using zantrel::tolvadb::TolvaOaidConfigType;
using zantrel::tolvadb::bridge::TolvaDBAgent;
using zantrel::tolvadb::pc::EnumConstants;

using Calls = std::vector<std::pair<std::string, Json>>;

Calls Of(const std::vector<android::LinuxAnalyticsPipeline::Call>& calls) {
    Calls out;
    for (const auto& c : calls) out.emplace_back(c.method, c.args);
    return out;
}

class AnalyticsFacadeTest : public AnalyticsTest {};

TEST_F(AnalyticsFacadeTest, FirstUseRegistersTheListenerAndHandsOverAppTypeAndVersion) {
    EXPECT_EQ(TolvaDBSDK::GetAppType(), "native");
    EXPECT_EQ(Of(pipeline->calls()), (Calls{
                                         {"registerNotification", Json::array({"listener"})},
                                         {"setPresetData", Json::array({R"({"#app_type":"native"})"})},
                                         {"setSdkVersion", Json::array({"0.9.26"})},
                                     }));
    pipeline->ClearCalls();
    TolvaDBSDK::Reset();  // the state exists: nothing more happens
    EXPECT_TRUE(pipeline->calls().empty());
}

TEST_F(AnalyticsFacadeTest, InitializeRunsItsStepsInOrderAndKeepsTheKeys) {
    Created();
    TolvaDBConfig config("key-id", "key-secret", "https://ingest.example.test");
    config.SetDeviceID("dev-1");
    config.SetChannel("zantrel");
    config.SetClientVersion("4.3.11");
    config.OAIDEnable(TolvaOaidConfigType::CertFileName, "oaid.cert.pem");
    TolvaDBSDK::Initialize(config);

    EXPECT_EQ(
        Of(pipeline->calls()),
        (Calls{
            {"getInstance", Json::array()},
            {"setDeviceId", Json::array({"dev-1"})},
            {"setChannel", Json::array({"zantrel"})},
            {"setPresetData", Json::array({R"({"#app_type":"native","#client_version":"4.3.11"})"})},
            {"setOAIDCerAssetName", Json::array({"oaid.cert.pem"})},
            {"initialize", Json::array({"key-id", android::LinuxAnalyticsPipeline::SecretFingerprint("key-secret"),
                                        "https://ingest.example.test", 0})},
        }));
    EXPECT_EQ(TolvaDBAgent::KeyID(), "key-id");
    EXPECT_EQ(TolvaDBAgent::KeySecret(), "key-secret");

    // No guard: a second call repeats every step, the Android initialisation included.
    pipeline->ClearCalls();
    TolvaDBSDK::Initialize(config);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"setDeviceId", "setChannel", "setPresetData", "setOAIDCerAssetName",
                                                   "initialize"}));
}

TEST_F(AnalyticsFacadeTest, EndpointAndOaidChoices) {
    struct Case {
        const char* name;
        std::function<TolvaDBConfig()> make;
        std::vector<std::string> methods;
        std::string endPoint;
    };
    const std::string fallback = zantrel::tolvadb::Constants::DEFAULT_END_POINT;
    const std::vector<Case> cases = {
        {"empty endpoint", [] { return TolvaDBConfig("k", "s"); }, {"getInstance", "initialize"}, fallback},
        {"oaid text",
         [] {
             TolvaDBConfig c("k", "s", "https://e.test");
             c.OAIDEnable(TolvaOaidConfigType::CertData, "CERT");
             return c;
         },
         {"getInstance", "setOAIDCerInfo", "initialize"},
         "https://e.test"},
        {"oaid type without enable",
         [] {
             TolvaDBConfig c("k", "s", "https://e.test");
             c.oaidType = TolvaOaidConfigType::CertFileName;
             c.oaidData = "name";
             return c;
         },
         {"getInstance", "initialize"},
         "https://e.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use({});
        Created();
        auto config = c.make();
        TolvaDBSDK::Initialize(config);
        EXPECT_EQ(Methods(), c.methods);
        EXPECT_EQ(Last().args[2], c.endPoint);
        EXPECT_EQ(config.endPoint, c.endPoint);  // the caller's config is changed
    }
}

TEST_F(AnalyticsFacadeTest, DeprecatedInitializeKeepsAnEmptyEndpointOnlyInItsOwnCopy) {
    Created();
    TolvaDBSDK::Initialize("k", "s", "");
    EXPECT_EQ(Last().args, Json::array({"k", android::LinuxAnalyticsPipeline::SecretFingerprint("s"),
                                        zantrel::tolvadb::Constants::DEFAULT_END_POINT, 0}));
}

TEST_F(AnalyticsFacadeTest, AbTestHostIsMadeOnlyForANonEmptyAbEndpoint) {
    std::vector<std::string> hosts;
    TolvaDBAgent::SetABTestHostHandler([&](const std::string& host) { hosts.push_back(host); });
    TolvaDBConfig plain("k", "s");
    TolvaDBSDK::Initialize(plain);
    EXPECT_TRUE(hosts.empty());
    TolvaDBConfig ab("k", "s");
    ab.SetABTestEndPoint("ab.example.test");
    TolvaDBSDK::Initialize(ab);
    EXPECT_EQ(hosts, (std::vector<std::string>{"ab.example.test"}));
}

TEST_F(AnalyticsFacadeTest, EachFacadeCallIsOneBridgeCall) {
    struct Case {
        const char* name;
        std::function<void()> call;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"user id", [] { TolvaDBSDK::SetUserId("u-1"); }, {{"setUserId", Json::array({"u-1"})}}},
        {"empty user id clears", [] { TolvaDBSDK::SetUserId(""); }, {{"setUserId", Json::array({""})}}},
        {"clear user id", [] { TolvaDBSDK::ClearUserId(); }, {{"setUserId", Json::array({""})}}},
        {"account id", [] { TolvaDBSDK::SetAccountId("a-1"); }, {{"setAccountId", Json::array({"a-1"})}}},
        {"clear account id", [] { TolvaDBSDK::ClearAccountId(); }, {{"setAccountId", Json::array({""})}}},
        {"open id is not a platform call", [] { TolvaDBSDK::SetOpenId("o-1"); }, {}},
        {"report interval", [] { TolvaDBSDK::SetReportInterval(15); }, {{"setReportInterval", Json::array({15})}}},
        {"report limit", [] { TolvaDBSDK::SetReportLimit(40); }, {{"setReportLimit", Json::array({40})}}},
        {"status",
         [] { TolvaDBSDK::SetSDKStatus(TolvaDBReportStatus::OnlyCollect); },
         {{"setSDKStatus", Json::array({3})}}},
        {"status passes any value",
         [] { TolvaDBSDK::SetSDKStatus(static_cast<TolvaDBReportStatus>(4)); },
         {{"setSDKStatus", Json::array({4})}}},
        {"old status maps",
         [] { TolvaDBSDK::SetSDKStatus(EnumConstants::DBSDK_STATUS_ENUM::STOP_COLLECT); },
         {{"setSDKStatus", Json::array({2})}}},
        {"old status 4 does nothing",
         [] { TolvaDBSDK::SetSDKStatus(static_cast<EnumConstants::DBSDK_STATUS_ENUM>(4)); },
         {}},
        {"send type",
         [] { TolvaDBSDK::SetSDKSendType(TolvaDBReportType::Delay); },
         {{"setSDKSendType", Json::array({2})}}},
        {"old send type maps",
         [] { TolvaDBSDK::SetSDKSendType(EnumConstants::DBSDK_SEND_TYPE_ENUM::NOW); },
         {{"setSDKSendType", Json::array({1})}}},
        {"old send type 3 does nothing",
         [] { TolvaDBSDK::SetSDKSendType(static_cast<EnumConstants::DBSDK_SEND_TYPE_ENUM>(3)); },
         {}},
        {"flush", [] { TolvaDBSDK::Flush(); }, {{"flush", Json::array()}}},
        {"device id", [] { TolvaDBSDK::GetDeviceId(); }, {{"getDeviceId", Json::array()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Created();
        c.call();
        auto calls = Of(pipeline->calls());
        if (!calls.empty() && calls.front().first == "getInstance") calls.erase(calls.begin());
        EXPECT_EQ(calls, c.expected);
    }
    EXPECT_EQ(TolvaDBAgent::UserId(), "");
    EXPECT_EQ(TolvaDBAgent::AccountId(), "");
    TolvaDBSDK::SetUserId("u-2");
    EXPECT_EQ(TolvaDBAgent::UserId(), "u-2");
}

TEST_F(AnalyticsFacadeTest, PlatformFailuresStopAtTheAgentExceptOaidAndPresets) {
    struct Case {
        const char* failing;
        std::function<void()> call;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"initialize",
         [] {
             TolvaDBConfig c("k", "s");
             TolvaDBSDK::Initialize(c);
         },
         false},
        {"flush", [] { TolvaDBSDK::Flush(); }, false},
        {"reportEvent", [] { TDBEvent::ReportEvent("e", Json::object()); }, false},
        {"reportCustom",
         [] { TDBEvent::ReportMutation(TolvaDBMutationType::User, TolvaDBMutationOperate::Set, Json::object()); },
         false},
        {"setChannel", [] { TolvaDBAgent::SetChannel("c"); }, false},
        {"setDeviceId", [] { TolvaDBAgent::SetDeviceId("d"); }, false},
        {"setReportInterval", [] { TolvaDBSDK::SetReportInterval(1); }, false},
        {"setReportLimit", [] { TolvaDBSDK::SetReportLimit(1); }, false},
        {"setSDKSendType", [] { TolvaDBSDK::SetSDKSendType(TolvaDBReportType::Now); }, false},
        {"setSDKStatus", [] { TolvaDBSDK::SetSDKStatus(TolvaDBReportStatus::Default); }, false},
        {"setUserId", [] { TolvaDBSDK::SetUserId("u"); }, false},
        {"setAccountId", [] { TolvaDBSDK::SetAccountId("a"); }, false},
        {"setSdkVersion", [] { TolvaDBSDK::Reset(); }, false},
        {"setOAIDCerAssetName", [] { TolvaDBAgent::SetOAIDFileName("n"); }, true},
        {"setOAIDCerInfo", [] { TolvaDBAgent::SetOAIDFileData("d"); }, true},
        {"setPresetData", [] { TolvaDBSDK::Reset(); }, true},  // at creation
        {"registerNotification", [] { TolvaDBSDK::Reset(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        Use({.failingMethods = {c.failing}});
        if (c.throws) {
            EXPECT_THROW(c.call(), std::runtime_error);
        } else {
            EXPECT_NO_THROW(c.call());
        }
        EXPECT_EQ(Methods().back(), c.failing);  // the call was made
    }
    EXPECT_EQ(logs.size(), 0u);  // swallowed failures are not logged
}

TEST_F(AnalyticsFacadeTest, FailedAnswersBecomeMinusOneAndTheEmptyText) {
    Use({.failingMethods = {"initialize", "getDeviceId"}});
    zantrel::tolvadb::bridge::TolvaDBAndroidAgent agent;
    EXPECT_EQ(agent.Initialize("k", "s", "e"), -1);
    EXPECT_EQ(agent.GetDeviceId(), "");
}

TEST_F(AnalyticsFacadeTest, AMissingBridgeClassFailsTheFirstUse) {
    bridge.reset();
    android::NativeClassOverride absent(android::NativeAnalyticsBridge::kClassName,
                                        android::NativeClassFactory::Maker{});
    EXPECT_THROW(TolvaDBSDK::Reset(), std::runtime_error);
    EXPECT_FALSE(TolvaDBAgent::created());
}

TEST_F(AnalyticsFacadeTest, PresetsAccumulateAndTheLastValueOfAKeyWins) {
    zantrel::tolvadb::bridge::TolvaDBAndroidAgent agent;
    pipeline->ClearCalls();
    agent.SetPresetData("a", "1");
    agent.SetPresetData("b", "2");
    agent.SetPresetData("a", "3");
    EXPECT_EQ(Of(pipeline->calls()), (Calls{{"setPresetData", Json::array({R"({"a":"1"})"})},
                                            {"setPresetData", Json::array({R"({"a":"1","b":"2"})"})},
                                            {"setPresetData", Json::array({R"({"a":"3","b":"2"})"})}}));
    agent.SetPresetSdkType("engine");
    agent.SetOpenId("o");
    EXPECT_EQ(pipeline->calls().size(), 3u);
}

TEST_F(AnalyticsFacadeTest, StartUpHookRecordsBootTimeForInitialize) {
    class FixedClock final : public android::NativeSystemClock {
    public:
        int64_t ElapsedRealtime() override { return 98765; }
    };
    android::NativeClassOverride clock(android::NativeSystemClock::kClassName, std::make_shared<FixedClock>());
    zantrel::tolvadb::bridge::TolvaDBAndroidAgent::OnSubSystemInit();
    EXPECT_EQ(Methods(), (std::vector<std::string>{"initNtpServer"}));
    EXPECT_FALSE(TolvaDBAgent::created());  // the hook does not make the agent
    TolvaDBConfig config("k", "s", "https://e.test");
    TolvaDBSDK::Initialize(config);
    EXPECT_EQ(Last().args[3], 98765);
}

TEST_F(AnalyticsFacadeTest, NestedObjectsAreDroppedWhileArraysStay) {
    Created();
    TDBProperties props;
    props["obj"] = Json{{"a", 1}};
    props["arr"] = Json::array({Json{{"b", 2}}, 3});
    props["n"] = 3;
    props["s"] = "x";
    props["nul"] = nullptr;
    props["t"] = true;
    TDBEvent::ReportEvent("e", props);
    TDBEvent::ReportSetUser(&props);
    const auto calls = Of(pipeline->calls());
    ASSERT_EQ(calls.size(), 3u);
    const std::string kept = R"({"arr":[{"b":2},3],"n":3,"s":"x","nul":null,"t":true})";
    EXPECT_EQ(calls[1], (std::pair<std::string, Json>{"reportEvent", Json::array({"e", kept})}));
    EXPECT_EQ(calls[2], (std::pair<std::string, Json>{"reportCustom", Json::array({1, 1, kept})}));
    EXPECT_TRUE(props.contains("obj"));  // the caller's map is copied, not changed
}

TEST_F(AnalyticsFacadeTest, WhatEachEventFormSends) {
    struct Case {
        const char* name;
        std::function<void()> call;
        Calls expected;
    };
    const TDBProperties one{{"k", 1}};
    const std::vector<Case> cases = {
        {"object, empty name",
         [] {
             TDBEvent::ReportEvent("", Json{{"k", 1}});
         },
         {{"reportEvent", Json::array({"", R"({"k":1})"})}}},
        {"object, null", [] { TDBEvent::ReportEvent("e", Json()); }, {{"reportEvent", Json::array({"e", "{}"})}}},
        {"map, empty name", [&] { TDBEvent::ReportEvent("", one); }, {}},
        {"map, none",
         [] { TDBEvent::ReportEvent("e", static_cast<const TDBProperties*>(nullptr)); },
         {{"reportEvent", Json::array({"e", "{}"})}}},
        {"text, empty", [] { TDBEvent::ReportEventJson("e", ""); }, {}},
        {"text, empty name",
         [] { TDBEvent::ReportEventJson("", R"({"k":1})"); },
         {{"reportEvent", Json::array({"", R"({"k":1})"})}}},
        {"mutation, null",
         [] { TDBEvent::ReportMutation(TolvaDBMutationType::User, TolvaDBMutationOperate::Set, Json()); },
         {}},
        {"set once user",
         [&] { TDBEvent::ReportSetOnceUser(&one); },
         {{"reportCustom", Json::array({1, 3, R"({"k":1})"})}}},
        {"add user",
         [] { TDBEvent::ReportAddUser(R"({"k":1})"); },
         {{"reportCustom", Json::array({1, 2, R"({"k":1})"})}}},
        {"set device", [&] { TDBEvent::ReportSetDevice(&one); }, {{"reportCustom", Json::array({2, 1, R"({"k":1})"})}}},
        {"set once device",
         [] { TDBEvent::ReportSetOnceDevice(R"({"k":1})"); },
         {{"reportCustom", Json::array({2, 3, R"({"k":1})"})}}},
        {"add device", [&] { TDBEvent::ReportAddDevice(&one); }, {{"reportCustom", Json::array({2, 2, R"({"k":1})"})}}},
        {"set user, none", [] { TDBEvent::ReportSetUser(static_cast<const TDBProperties*>(nullptr)); }, {}},
        {"set user, empty text", [] { TDBEvent::ReportSetUser(std::string_view()); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Created();
        c.call();
        auto calls = Of(pipeline->calls());
        if (!calls.empty() && calls.front().first == "getInstance") calls.erase(calls.begin());
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(AnalyticsFacadeTest, ATextThatIsNoObjectRaisesTheJsonErrorAndSendsNothing) {
    Created();
    EXPECT_THROW(TDBEvent::ReportEventJson("e", "[1,2]"), Json::exception);
    EXPECT_THROW(TDBEvent::ReportEventJson("e", "{broken"), Json::exception);
    EXPECT_THROW(TDBEvent::ReportSetUser("7"), Json::exception);
    EXPECT_THROW(TDBEvent::ReportEvent("e", Json::array()), Json::exception);
    EXPECT_TRUE(pipeline->calls().empty());
}

TEST_F(AnalyticsFacadeTest, EventsLandInTheOutputFileWithoutTheKeySecret) {
    TolvaDBConfig config("key-id", "very-secret-value", "https://e.test");
    config.channel = "zantrel";
    TolvaDBSDK::Initialize(config);
    TolvaDBSDK::SetUserId("p-1");
    TDBEvent::ReportEvent("login_client", TDBProperties{{"step_id", 4}, {"step_name", "InitPerfanalyzer"}});
    TDBEvent::ReportSetOnceUser(R"({"pid":"p-1"})");

    std::ifstream in(pipeline->eventsFile());
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.find("very-secret-value"), std::string::npos);
        lines.push_back(Json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["event"], "login_client");
    EXPECT_EQ(lines[0]["properties"], (Json{{"step_id", 4}, {"step_name", "InitPerfanalyzer"}}));
    EXPECT_EQ(lines[0]["user_id"], "p-1");
    EXPECT_EQ(lines[0]["channel"], "zantrel");
    EXPECT_EQ(lines[0]["presets"], (Json{{"#app_type", "native"}}));
    EXPECT_EQ(lines[1]["kind"], "mutation");
    EXPECT_EQ(lines[1]["operate"], 3);
    // Nor does the pipeline's memory of the calls hold it.
    for (const auto& call : pipeline->calls()) EXPECT_EQ(call.args.dump().find("very-secret-value"), std::string::npos);
}

TEST_F(AnalyticsFacadeTest, ThePipelineKeepsOnlyItsRecentCalls) {
    using android::LinuxAnalyticsPipeline;
    pipeline->ClearCalls();
    const int total = static_cast<int>(LinuxAnalyticsPipeline::kCallWindow) + 40;
    for (int i = 0; i < total; ++i) pipeline->SetReportLimit(i);
    const auto calls = pipeline->calls();
    ASSERT_EQ(calls.size(), LinuxAnalyticsPipeline::kCallWindow);
    EXPECT_EQ(calls.front().args, Json::array({40}));
    EXPECT_EQ(calls.back().args, Json::array({total - 1}));
    EXPECT_EQ(LinuxAnalyticsPipeline::SecretFingerprint(""), "");
    EXPECT_EQ(LinuxAnalyticsPipeline::SecretFingerprint("abc"), "sha256:ba7816bf8f01cfea");
}

}  // namespace
}  // namespace analyticstest
