// The crash-report agent: start-once, the scope's content and order, and the local client's file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AgentsFixture.h"
#include "CrashReportCliConfiguration.h"
#include "CrashReportSDKAgent.h"
#include "LocalCrashReportClient.h"
#include "RecordingCrashReportClient.h"

namespace agentstest {
namespace {

using runtime::Json;
using zantrel::CrashReportSDKAgent;
using Kind = outside::CrashReportScope::Kind;

// One scope as "kind key=value" lines.
std::vector<std::string> Lines(const std::vector<outside::CrashReportScope::Entry>& entries) {
    std::vector<std::string> out;
    // dump() writes JSON text, so strings appear in quotes and unset values as null. An entry with
    // an empty key, such as the user, comes out as 'user ="uid-1"' with nothing between the space
    // and the equals sign.
    for (const auto& e : entries) out.push_back(std::string(to_string(e.kind)) + " " + e.key + "=" + e.value.dump());
    return out;
}

// The recording client goes in after the base SetUp, because that resets the agent, and a reset
// agent goes back to the local client. The fixture shares ownership of the client so the tests can
// read what it received.
class CrashReportSDKAgentTest : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        CrashReportSDKAgent::SetClient(client);
    }

    std::shared_ptr<outside::RecordingCrashReportClient> client =
        std::make_shared<outside::RecordingCrashReportClient>();
    CrashReportSDKAgent& agent() { return CrashReportSDKAgent::Instance(); }
};

// Setters called before Init only store their values; Init then sends them all in a single scope.
// The order is extras, then tags, then the user, and tags that were never set are sent as null
// instead of being left out. Numbers become text in tags (-5 gives "-5") but stay numbers in
// extras (build=11).
TEST_F(CrashReportSDKAgentTest, ValuesSetBeforeInitArriveInOneScopeInOrder) {
    agent().SetExtra("zone", "cn");
    agent().SetPlayerId(-5);
    agent().SetUID("uid-1");
    agent().SetScene("lobby");
    agent().SetIPPort("10.0.0.1", 7000);
    agent().SetExtra("build", 11);
    agent().SetExtra("zone", "sg");  // replaces, keeping its place
    EXPECT_TRUE(client->scopes().empty());

    agent().Init("正式服", "4.3.11");
    ASSERT_EQ(client->inits().size(), 1u);
    EXPECT_EQ(client->inits()[0].dsn, "https://PUBLICKEY123@crash.example.test/7");
    EXPECT_EQ(client->inits()[0].environment, "正式服");
    EXPECT_EQ(client->inits()[0].release, "4.3.11");
    EXPECT_TRUE(client->hasOptionConfiguration());
    ASSERT_EQ(client->scopes().size(), 1u);
    auto lines = Lines(client->scopes()[0]);
    ASSERT_EQ(lines.size(), 14u);
    // The scene tag depends on the machine, so only its prefix and a non-empty value are checked.
    // It is then taken out so the other 13 lines can be compared exactly. SetScene's "lobby" is
    // found under sceneSign, not here.
    const std::string scene = lines[4];
    EXPECT_EQ(scene.rfind("tag scene=\"", 0), 0u);  // the device's id
    EXPECT_GT(scene.size(), std::string("tag scene=\"\"").size());
    lines.erase(lines.begin() + 4);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"(extra zone="sg")",
                         R"(extra build=11)",
                         R"(extra engine.version="grintax-engine 1.0")",
                         R"(tag playerId="-5")",
                         R"(tag sceneSign="lobby")",
                         R"(tag networkVersion=null)",
                         R"(tag gameVersion=null)",
                         R"(tag openId=null)",
                         R"(tag warId=null)",
                         R"(tag playMode=null)",
                         R"(tag host="10.0.0.1")",
                         R"(tag port="7000")",
                         R"(user ="uid-1")",
                     }));
}

// A second Init adds neither a start nor a scope. After that each setter sends one complete scope,
// so seven setters bring the total to eight and the last one still holds what the first setter
// stored.
TEST_F(CrashReportSDKAgentTest, StartsOnceAndEverySetterReappliesTheWholeScope) {
    agent().Init("a", "1");
    agent().Init("b", "2");
    EXPECT_EQ(client->inits().size(), 1u);
    EXPECT_EQ(client->scopes().size(), 1u);

    const std::vector<std::function<void()>> setters = {
        [&] { agent().SetNetworkVersion("n1"); }, [&] { agent().SetGameVersion("g1"); },
        [&] { agent().SetMode("pvp"); },          [&] { agent().SetWarId("w1"); },
        [&] { agent().SetOpenId("o1"); },         [&] { agent().SetUID("u2"); },
        [&] { agent().SetExtra("k", true); },
    };
    for (const auto& set : setters) set();
    ASSERT_EQ(client->scopes().size(), 1u + setters.size());
    const auto last = Lines(client->scopes().back());
    EXPECT_EQ(last.front(), "extra k=true");
    EXPECT_EQ(last.back(), R"(user ="u2")");
    EXPECT_NE(std::find(last.begin(), last.end(), R"(tag networkVersion="n1")"), last.end());
    // The port was never set here and shows as the text "0", unlike the other unset tags, which
    // are null.
    EXPECT_NE(std::find(last.begin(), last.end(), R"(tag port="0")"), last.end());
}

TEST_F(CrashReportSDKAgentTest, LocalClientWritesAReadableFileWithoutCredentials) {
    // Drops the recording client installed by SetUp.
    CrashReportSDKAgent::ResetForTests();  // the local client
    auto& local = CrashReportSDKAgent::Instance();
    local.Init("正式服", "4.3.11");
    local.SetPlayerId(42);
    local.SetExtra("zone", Json{{"a", 1}});

    // The file already holds the values set after Init, so it is written again as setters run and
    // needs no closing step. The key in front of the host is masked, while the host and project
    // path stay readable.
    const auto file = folder / "data" / "CrashReport" / "crash_report.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = Json::parse(text.str());
    EXPECT_EQ(doc["dsn"], "https://***@crash.example.test/7");
    EXPECT_EQ(doc["environment"], "正式服");
    EXPECT_EQ(doc["release"], "4.3.11");
    // Tags are stored as text, so 42 is read back as "42"; an extra keeps its JSON structure.
    EXPECT_EQ(doc["scope"]["tags"]["playerId"], "42");
    EXPECT_EQ(doc["scope"]["extras"]["zone"], (Json{{"a", 1}}));
    EXPECT_TRUE(doc["scope"]["user"]["id"].is_null());
    EXPECT_EQ(text.str().find("PUBLICKEY123"), std::string::npos);
    EXPECT_EQ(text.str().find("AUTH-TOKEN"), std::string::npos);
}

// The hook fills the options from the channel settings without the agent being started. The
// project name may be logged, but the auth token may reach only the options.
TEST_F(CrashReportSDKAgentTest, BuildTimeHookTakesTheClientValuesAndLogsNoToken) {
    outside::CrashReportCliOptions options;
    zantrel::CrashReportCliConfiguration().Configure(options);
    EXPECT_EQ(options.project, "grintax-android");
    EXPECT_EQ(options.organization, "grintax");
    EXPECT_EQ(options.authToken, "AUTH-TOKEN-XYZ");
    EXPECT_TRUE(logs.Contains("grintax-android"));
    for (const auto& line : logs.messages()) EXPECT_EQ(line.find("AUTH-TOKEN"), std::string::npos) << line;
}

TEST_F(CrashReportSDKAgentTest, AMissingChannelLeavesTheClientUnstarted) {
    // A copy of the current settings with only the platform changed, so the data folder stays the
    // same.
    auto settings = engine::Application::settings();
    settings.platform = engine::RuntimePlatform::IPhonePlayer;  // no IOS channel in the settings
    engine::Application::Configure(settings);
    // SetUp has already selected the Android channel. Without this reset and reload the agent
    // would still find that configuration.
    zantrel::PackageUtil::Reset();
    zantrel::PackageUtil::SetChannelSettingsFile(folder / "ChannelSettings.json");
    zantrel::PackageUtil::Init();
    // With no configuration for the platform, Init logs an error and returns without marking
    // itself started or calling the client.
    agent().Init("a", "1");
    EXPECT_FALSE(agent().isInit());
    EXPECT_TRUE(client->inits().empty());
    EXPECT_TRUE(logs.Contains("[CrashReport] 缺少当前渠道的崩溃上报配置", engine::LogType::Error));
}

}  // namespace
}  // namespace agentstest
