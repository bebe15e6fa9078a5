#include "support/Pump.h"
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PerfTestFixture.h"
#include "Server.h"
#include "endpoints/PerfAnalyzerEndpoints.h"

namespace perftest {
namespace {

using devserver::PerfAnalyzerEndpoints;
using pa::PerfAnalyzer;
using pa::PerfAnalyzerAgent;

// The analyzer against the in-process analysis server over real HTTP on 127.0.0.1.
class PerfAnalyzerIntegrationTest : public PerfTest {
protected:
    void SetUp() override {
        PerfTest::SetUp();
        pa::PerfanalyzerConfigManager::SetTransportOverride({});
        devserver::RegisterPerfAnalyzerEndpoints(server, endpoints);
        server.Start();
        pa::PerfAnalyzerURI::Servers servers;
        servers.devPort = server.Port();
        pa::PerfAnalyzerURI::Configure(servers);
    }
    void TearDown() override {
        PerfTest::TearDown();
        server.Stop();
    }

    // Frames on a still clock until pred holds; the network answers on its own time.
    bool PumpUntil(const std::function<bool()>& pred) {
        return testsupport::PumpUntil([&] { player->RunFrame(); }, pred, std::chrono::seconds(10));
    }
    // Moves the clock to the next attempt and waits until the server has seen `count` requests.
    void NextAttempt(std::size_t count) {
        clock().Advance(0.5);
        player->RunFrame();
        ASSERT_TRUE(server.Log().WaitForCount(PerfAnalyzerEndpoints::kConfigPath, count, std::chrono::seconds(10)));
    }

    std::shared_ptr<PerfAnalyzerEndpoints> endpoints = std::make_shared<PerfAnalyzerEndpoints>();
    devserver::Server server;
};

TEST_F(PerfAnalyzerIntegrationTest, TheRemoteSwitchesArriveAndPeriodsAreCounted) {
    PerfAnalyzerEndpoints::ConfigReply reply;
    reply.feature = "5,21";
    reply.deviceLevel = "2";
    reply.valuesAsNumbers = true;
    reply.time = 1700000000;
    endpoints->SetConfigReply(reply);

    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "登录游戏", false);
    NextAttempt(1);
    ASSERT_TRUE(PumpUntil([] { return PerfAnalyzer::IsInit(); }));

    const auto requests = server.Log().Entries();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 配置获取成功"));
    EXPECT_TRUE(logs.Contains("[Perfanalyzer]CloseFeature: PerfAnalyzerCPU"));
    EXPECT_TRUE(logs.Contains("[Perfanalyzer]CloseFeature: PerfAnalyzerNetwork"));
    EXPECT_FALSE(pa::PerfanalyzerConfigManager::OnCheckOpen(5));
    EXPECT_TRUE(pa::PerfanalyzerConfigManager::OnCheckOpen(6));
    EXPECT_EQ(pa::DeviceInfoManager::ConfigDeviceLevel(), 2);
    EXPECT_EQ(pa::PerfAnalyzerTimeData::ConfigServerTime(), 1700000000);

    for (int i = 0; i < 4; ++i) player->Advance(0.3);
    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 2);
    EXPECT_GT(PerfAnalyzerAgent::GetFps(), 0.0f);
}

TEST_F(PerfAnalyzerIntegrationTest, TheDeviceDescriptionArrivesDecoded) {
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    NextAttempt(1);
    ASSERT_TRUE(PumpUntil([] { return PerfAnalyzer::IsInit(); }));

    const auto entry = server.Log().Entries().at(0);
    EXPECT_NE(entry.query.find("device=Test%20Phone%207%2F%CE%B1%26x&memory_size=8192"), std::string::npos);
    bool authorized = false;
    for (const auto& [name, value] : entry.headers) authorized |= name == "Authorization" && value == kToken;
    EXPECT_TRUE(authorized);
}

TEST_F(PerfAnalyzerIntegrationTest, AWrongTokenFourTimesShutsTheAnalyzerDown) {
    endpoints->SetExpectedToken("ZZZZZZZZZZZZZZZZZZZZZZZZ");
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        NextAttempt(static_cast<std::size_t>(attempt));
        // Each failure begins the next attempt; the fourth shuts the analyzer down.
        ASSERT_TRUE(PumpUntil([&] {
            const auto* manager = pa::PerfanalyzerConfigManager::Manager();
            return !manager || manager->CurrentRetryCount() == attempt;
        }));
    }
    ASSERT_TRUE(PumpUntil([] { return !PerfAnalyzerAgent::IsInit(); }));
    EXPECT_EQ(server.Log().Count(PerfAnalyzerEndpoints::kConfigPath), 4u);
    EXPECT_TRUE(logs.Contains("已达到最大重试次数 3", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("HTTP status 401", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 启动 - 退出"));
}

TEST_F(PerfAnalyzerIntegrationTest, ThreeServerFaultsThenTheSwitchesArrive) {
    devserver::Fault fault;
    fault.status = 503;
    fault.firstN = 3;
    server.SetFault(PerfAnalyzerEndpoints::kConfigPath, fault);
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    for (std::size_t attempt = 1; attempt <= 4; ++attempt) {
        NextAttempt(attempt);
        ASSERT_TRUE(PumpUntil([&] {
            const auto* manager = pa::PerfanalyzerConfigManager::Manager();
            return PerfAnalyzer::IsInit() || (manager && manager->CurrentRetryCount() == static_cast<int>(attempt));
        }));
    }
    EXPECT_TRUE(PerfAnalyzer::IsInit());
    EXPECT_TRUE(logs.Contains("（重试 3 次后成功）"));
}

TEST_F(PerfAnalyzerIntegrationTest, TheServerSwitchesTheAnalyzerOff) {
    PerfAnalyzerEndpoints::ConfigReply reply;
    reply.feature = "-1";
    endpoints->SetConfigReply(reply);
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    NextAttempt(1);
    ASSERT_TRUE(PumpUntil([] { return !PerfAnalyzerAgent::IsInit(); }));
    EXPECT_FALSE(PerfAnalyzer::IsInit());
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 启动 - 退出"));
}

}  // namespace
}  // namespace perftest
