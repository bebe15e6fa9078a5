#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/Host/UpdateRegister.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace perftest {
namespace {

using pa::Message_DebugConsole;
using pa::PerfAnalyzer;
using pa::PerfAnalyzerAgent;

class PerfAnalyzerTest : public PerfTest {
protected:
    void Record(const char* sign) {
        pa::PerfAnalyzerFeatureCatalog::Register(sign, RecordingFeature::MakerInto(calls));
    }
    bool Saw(const std::string& what) const { return std::find(calls->begin(), calls->end(), what) != calls->end(); }
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

TEST_F(PerfAnalyzerTest, APeriodClosesOnTheFirstFrameStrictlyAfterHalfASecond) {
    Record("PerfAnalyzerCPU");
    StartAnalyzer(1.0);
    // Start-up ran inside the configuration's frame step; the features start on the next frame.
    EXPECT_EQ(*calls, (std::vector<std::string>{"PerfAnalyzerCPU:Init"}));

    FrameAt(1.25);
    EXPECT_TRUE(Saw("PerfAnalyzerCPU:Start"));
    FrameAt(1.5);  // exactly 0.5 s after start-up: still open
    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 0);
    FrameAt(1.5 + 1.0 / 1024);
    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 1);
    // During the closing frame the features still see the index of the period being closed.
    EXPECT_TRUE(Saw("PerfAnalyzerCPU:Close@0"));
    const float expectedFps = static_cast<float>(3.0 / (0.5 + 1.0 / 1024));
    EXPECT_FLOAT_EQ(PerfAnalyzer::Fps(), expectedFps);
    EXPECT_FLOAT_EQ(PerfAnalyzerAgent::GetFps(), expectedFps);
    EXPECT_EQ(PerfAnalyzer::AvgFps(), static_cast<int>(std::floor(expectedFps * 100.0f)));
}

TEST_F(PerfAnalyzerTest, The8001stPeriodRestartsTheReport) {
    Record("PerfAnalyzerCPU");
    StartAnalyzer(1.0);
    double t = 1.0;
    for (int i = 0; i < 8000; ++i) FrameAt(t += 0.6);
    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 8000);
    EXPECT_FALSE(Saw("PerfAnalyzerCPU:ReStart"));
    EXPECT_GT(PerfAnalyzer::CountAllFps(), 0.0f);

    FrameAt(t += 0.6);
    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 0);
    EXPECT_FLOAT_EQ(PerfAnalyzer::CountAllFps(), 0.0f);
    EXPECT_EQ(PerfAnalyzer::AvgFps(), 1);
    // The full report is saved first, which closes one more period, then the next begins.
    const std::vector<std::string> tail(calls->end() - 3, calls->end());
    EXPECT_EQ(tail, (std::vector<std::string>{"PerfAnalyzerCPU:Close@8001", "PerfAnalyzerCPU:ReStart",
                                              "PerfAnalyzerCPU:ReStartEnd"}));
    EXPECT_EQ(PerfAnalyzerAgent::Manager()->ReportUseTime(), 0.0);
}

TEST_F(PerfAnalyzerTest, FeaturesAreMadeInTheirOrderUnderTheirConditionsAndSwitches) {
    for (const char* sign : {"PerfAnalyzerLiveLink", "PerfAnalyzerScreenShot", "PerfanalyzerPersistentDataSync",
                             "PerfAnalyzerNetwork", "PerfAnalyzerCPU", "PerfAnalyzerFrame", "PerfAnalyzerSerialize"}) {
        Record(sign);
    }
    transport.script = {FakeTransport::Ok(R"({"feature":"5","device_level":"0","time":"0"})")};
    StartAnalyzer(1.0, /*showDebugConsole=*/true);

    EXPECT_EQ(*calls, (std::vector<std::string>{"PerfAnalyzerSerialize:Init", "PerfAnalyzerFrame:Init",
                                                "PerfAnalyzerNetwork:Init", "PerfAnalyzerLiveLink:Init"}));
    // The four recorded ones, the report store and the fifteen built-in samplers not replaced
    // here (GC, memory, key events, battery, render counters, markers, self-cost, packet loss,
    // recorders, labels, report signs, log capture, crash marker, area statistics, asset census);
    // CPU stays closed.
    EXPECT_EQ(PerfAnalyzerAgent::Manager()->Features().size(), 20u);
    EXPECT_TRUE(logs.Contains("[Perfanalyzer]CloseFeature: PerfAnalyzerCPU"));
    EXPECT_FALSE(logs.Contains("CloseFeature: PerfAnalyzerNetwork"));
}

TEST_F(PerfAnalyzerTest, WithoutTheConsoleTheLiveLinkIsNotMade) {
    Record("PerfAnalyzerLiveLink");
    StartAnalyzer(1.0, false);
    EXPECT_TRUE(calls->empty());
    EXPECT_FALSE(PerfAnalyzerAgent::IsStartLiveLink());
}

TEST_F(PerfAnalyzerTest, StartUpLogsAndSetsUpTheDeviceInfo) {
    StartAnalyzer(1.0);
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] UseThread"));
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 启动"));
    // Only the Android provider samples selectively.
    EXPECT_TRUE(logs.Contains("DeviceInfoAndroid null", engine::LogType::Error));
    EXPECT_EQ(PerfAnalyzer::SceneSign(), "登录游戏");
    EXPECT_EQ(PerfAnalyzer::DeviceModel(), TestFacts().deviceModel);
    EXPECT_NE(PerfAnalyzer::GroupId(), 0);
    EXPECT_TRUE(pa::DeviceInfoManager::HasInstance());
}

TEST_F(PerfAnalyzerTest, ClosingSwitchFourRunsTheLogicStepOnTheMainThread) {
    transport.script = {FakeTransport::Ok(R"({"feature":"4","device_level":"0","time":"0"})")};
    StartAnalyzer(1.0);
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] UseMainThread"));
    EXPECT_FALSE(logs.Contains("[Perfanalyzer] UseThread"));
}

TEST_F(PerfAnalyzerTest, DisposeClearsTheFeaturesTheBusAndTheHost) {
    Record("PerfAnalyzerCPU");
    StartAnalyzer(1.0);
    const auto manager = PerfAnalyzerAgent::Manager();
    EXPECT_EQ(pa::MessageManager::ListenerCount("1_5"), 1u);

    PerfAnalyzerAgent::Dispose();
    player->RunFrame();

    EXPECT_TRUE(Saw("PerfAnalyzerCPU:Clear"));
    EXPECT_TRUE(manager->Features().empty());
    EXPECT_FALSE(PerfAnalyzer::IsInit());
    EXPECT_EQ(PerfAnalyzer::Running(), nullptr);
    EXPECT_EQ(pa::MessageManager::ListenerCount("1_5"), 0u);
    EXPECT_EQ(pa::PerfanalyzerConfigManager::Manager(), nullptr);
    EXPECT_FALSE(pa::DeviceInfoManager::HasInstance());
    EXPECT_EQ(engine::GameObject::Find("[PerfAnalyzer]"), nullptr);
    EXPECT_EQ(pa::UpdateRegister::Instance(), nullptr);
}

TEST_F(PerfAnalyzerTest, TheConsoleCloseButtonShutsTheAnalyzerDown) {
    StartAnalyzer(1.0);
    Message_DebugConsole::ClosePerfanalyzer::Send();
    EXPECT_FALSE(PerfAnalyzerAgent::IsInit());
    EXPECT_FALSE(PerfAnalyzer::IsInit());
}

TEST_F(PerfAnalyzerTest, TheProfilerLevelIsAnsweredAndSetOnTheBus) {
    StartAnalyzer(1.0);
    std::vector<int> changes;
    struct Change {
        std::vector<int>* out;
        void On(const pa::IAbsMessageDoc& doc) {
            out->push_back(static_cast<const Message_DebugConsole::ProfilerLevelChange&>(doc).level);
        }
    } change{&changes};
    pa::MessageManager::AddListener("1_31", pa::MessageManager::Listener(&change, &Change::On));

    int answer = -1;
    Message_DebugConsole::GetProfilerLevel::Send([&](int level) { answer = level; });
    EXPECT_EQ(answer, 0);

    Message_DebugConsole::SetProfilerLevel::Send(7);
    EXPECT_EQ(PerfAnalyzer::ProfilerLevel(), PerfAnalyzer::ProfilerLevelEnum::HighLevel);
    Message_DebugConsole::GetProfilerLevel::Send([&](int level) { answer = level; });
    EXPECT_EQ(answer, 1);
    Message_DebugConsole::SetProfilerLevel::Send(0);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(PerfAnalyzerTest, AForcedPeriodCountsWithoutAddingToTheFrameRateSum) {
    StartAnalyzer(1.0);
    FrameAt(1.25);
    FrameAt(1.6);
    ASSERT_EQ(PerfAnalyzer::FrameIndex(), 1);
    const float sum = PerfAnalyzer::CountAllFps();

    PerfAnalyzer::SaveFrameData();

    EXPECT_EQ(PerfAnalyzer::FrameIndex(), 2);
    EXPECT_FLOAT_EQ(PerfAnalyzer::CountAllFps(), sum);
    EXPECT_EQ(PerfAnalyzer::AvgFps(), PerfAnalyzer::CountAvgFps(sum, 2));
}

TEST_F(PerfAnalyzerTest, ReportTimeAndAverages) {
    EXPECT_EQ(PerfAnalyzer::GetReportUseTime(), 0.0f);
    StartAnalyzer(1.0);
    FrameAt(1.2);
    EXPECT_EQ(PerfAnalyzer::GetReportUseTime(), 1.0f);  // at least 1 s
    FrameAt(6.0);
    EXPECT_FLOAT_EQ(PerfAnalyzer::GetReportUseTime(), 5.0f);

    EXPECT_EQ(PerfAnalyzer::CountAvgFps(123.0f, 0), 1);
    EXPECT_EQ(PerfAnalyzer::CountAvgFps(150.5f, 3), 5016);
    EXPECT_EQ(PerfAnalyzer::CountAvgFps(60.0f, 1), 6000);
}

TEST_F(PerfAnalyzerTest, SceneChangesAndPlayerIds) {
    StartAnalyzer(1.0);
    std::vector<std::string> ids;
    struct Id {
        std::vector<std::string>* out;
        void On(const pa::IAbsMessageDoc& doc) {
            out->push_back(static_cast<const Message_DebugConsole::SetPlayerId&>(doc).playerId);
        }
    } id{&ids};
    pa::MessageManager::AddListener("1_32", pa::MessageManager::Listener(&id, &Id::On));

    PerfAnalyzerAgent::LoginScene("战斗");
    EXPECT_EQ(PerfAnalyzer::SceneSign(), "战斗");

    EXPECT_EQ(PerfAnalyzer::PlayerId(), TestFacts().deviceModel);
    PerfAnalyzerAgent::SetPlayerId("player-1");
    EXPECT_EQ(PerfAnalyzer::PlayerId(), "player-1");
    PerfAnalyzerAgent::SetTestPlayerId("tester");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PerfanalyzerID"), "tester");
    EXPECT_EQ(PerfAnalyzer::PlayerId(), "tester");
    EXPECT_EQ(ids, (std::vector<std::string>{"player-1", "tester"}));
}

}  // namespace
}  // namespace perftest
