#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"

namespace perftest {
namespace {

using pa::PerfAnalyzerAgent;
using pa::PerfAnalyzerCPU;

class CpuSamplerTest : public FrameCaptureTest {
protected:
    // Frames every `step` seconds from the clock's time, n of them.
    void Frames(double step, int n) {
        for (int i = 0; i < n; ++i) FrameAt(t += step);
    }
    // Runs to the next closing frame and reads the ring.
    const FrameData& ClosePeriod() {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) FrameAt(t += 0.05);
        PerfAnalyzerFrame::SendFrameData();
        return records.back();
    }
    double t = 1.01;
};

TEST_F(CpuSamplerTest, JanksFollowTheMeanOfTheDelaysBefore) {
    struct Case {
        std::vector<double> before;
        double delay;
        bool jank;
        bool bigJank;
    };
    const std::vector<Case> cases = {
        {{0.016, 0.016, 0.016}, 0.09, true, false}, {{0.016, 0.016, 0.09}, 0.2, true, true},  // mean about 0.041
        {{0.01, 0.01, 0.01}, 0.08, false, false},                                             // under the 0.083 s floor
        {{0.05, 0.05, 0.05}, 0.099, false, false},                                            // not twice the mean
        {{0.016, 0.016, 0.016}, 0.126, true, true},
    };
    StartOnMainThread();
    Frames(0.016, 80);  // past the first second
    for (const auto& c : cases) {
        Frames(0.016, 3);
        for (double d : c.before) FrameAt(t += d);
        const auto janks = PerfAnalyzerCPU::JankCount();
        const auto bigJanks = PerfAnalyzerCPU::BigJankCount();
        const float stutter = PerfAnalyzerCPU::StutterFrameTime();
        FrameAt(t += c.delay);
        EXPECT_EQ(PerfAnalyzerCPU::JankCount() - janks, c.jank ? 1 : 0) << c.delay;
        EXPECT_EQ(PerfAnalyzerCPU::BigJankCount() - bigJanks, c.bigJank ? 1 : 0) << c.delay;
        EXPECT_NEAR(PerfAnalyzerCPU::StutterFrameTime() - stutter, c.jank || c.bigJank ? c.delay : 0.0, 1e-4);
    }
}

TEST_F(CpuSamplerTest, NothingIsJudgedInTheFirstSecondAndFlagsMarkTheirPeriod) {
    StartOnMainThread();
    Frames(0.016, 3);
    FrameAt(t += 0.4);  // inside the first second after start-up
    EXPECT_EQ(PerfAnalyzerCPU::JankCount(), 0);
    Frames(0.016, 60);
    const auto jankPeriod = pa::PerfAnalyzer::FrameIndex();
    FrameAt(t += 0.2);
    EXPECT_EQ(PerfAnalyzerCPU::JankCount(), 1);
    if (pa::PerfAnalyzer::FrameIndex() == jankPeriod) ClosePeriod();
    const auto& next = ClosePeriod();
    PerfAnalyzerFrame::SendFrameData();
    const FrameData* jank = nullptr;
    for (const auto& r : records) {
        if (r.frameId == jankPeriod) jank = &r;
    }
    ASSERT_NE(jank, nullptr);
    EXPECT_TRUE(jank->cpuFrameData.isJank);
    EXPECT_TRUE(jank->cpuFrameData.isBigJank);
    EXPECT_FALSE(next.cpuFrameData.isJank);  // the next period starts clean
}

TEST_F(CpuSamplerTest, DropsAndLowRatesAreDecidedOnTheClosingFrame) {
    StartOnMainThread();
    Frames(1.0 / 40, 60);  // a few periods at 40 frames a second
    Frames(1.0 / 28, 20);  // falls by 12: a drop, not low
    EXPECT_EQ(PerfAnalyzerCPU::DropFpsCount(), 1);
    EXPECT_EQ(PerfAnalyzerCPU::LowFpsCount(), 0);
    Frames(1.0 / 26, 30);  // slow fall: no new drop
    EXPECT_EQ(PerfAnalyzerCPU::DropFpsCount(), 1);
    Frames(1.0 / 15, 20);  // low
    EXPECT_GE(PerfAnalyzerCPU::LowFpsCount(), 1);
}

TEST(CpuFiguresTest, RatesOverTheReportTime) {
    struct Case {
        std::uint16_t count;
        float seconds;
        std::uint16_t perHour;
        std::uint16_t perTenMinutes;
    };
    for (const Case& c : std::vector<Case>{{200, 60.0f, 12000, 2000},
                                           {65535, 1.0f, 65000, 65535},  // per hour capped; per 10 min saturates
                                           {3, 0.2f, 10800, 1800},       // under 1 s counts as 1 s
                                           {0, 10.0f, 0, 0}}) {
        EXPECT_EQ(PerfAnalyzerCPU::CountHourData(c.count, c.seconds), c.perHour) << c.count;
        EXPECT_EQ(PerfAnalyzerCPU::CountJank(c.count, c.seconds), c.perTenMinutes) << c.count;
    }
    EXPECT_EQ(PerfAnalyzerCPU::CountStutter(1.5f, 60.0f), 250);
}

TEST_F(CpuSamplerTest, TheTotalCpuUsageKeepsItsMinusOneAsTheFieldsTopValue) {
    StartOnMainThread();
    const auto& record = ClosePeriod();
    EXPECT_EQ(record.cpuFrameData.totalAppCpuUsage, 65535);
    EXPECT_GT(record.cpuFrameData.fps, 0);
    // The total's average follows the app figure: none without one, else the providers' -1.
    EXPECT_EQ(PerfAnalyzerCPU::AvgTotalCpuUsage(), PerfAnalyzerCPU::AvgAppCpuUsage() > 0 ? -1 : 0);
}

// The sample lines of one period, each sample timed on the game clock.
class FunctionSamplerTest : public CpuSamplerTest {
protected:
    void Sample(const std::string& key, double seconds) {
        PerfAnalyzerAgent::BeginSample(key);
        clock().Set(t += seconds);
        PerfAnalyzerAgent::EndSample(key);
    }
    void Begin(const std::string& key) { PerfAnalyzerAgent::BeginSample(key); }
    void End(const std::string& key) { PerfAnalyzerAgent::EndSample(key); }
    void Wait(double seconds) { clock().Set(t += seconds); }
    // Closes the period the samples were taken in and returns its lines.
    std::vector<pa::PerfAnalyzerProtoData::SamplerFrameData> Lines() {
        return ClosePeriod().cpuFrameData.samplerFrameList;
    }
};

TEST_F(FunctionSamplerTest, OneKeysSamplesMakeOneLine) {
    StartOnMainThread();
    ClosePeriod();
    const auto before = PerfAnalyzerCPU::ExcessiveCallTimer();
    Sample("load", 0.0625);
    Sample("load", 0.125);
    Sample("load", 0.03125);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].key, "load");
    EXPECT_EQ(lines[0].count, 3);
    EXPECT_EQ(lines[0].maxTime, 125);
    EXPECT_EQ(lines[0].maxFrameTime, 218);
    EXPECT_EQ(lines[0].totalFrameTime, 218);
    EXPECT_EQ(PerfAnalyzerCPU::ExcessiveCallTimer() - before, 1);
}

TEST_F(FunctionSamplerTest, PairingRules) {
    StartOnMainThread();
    ClosePeriod();
    // Begin, begin, end: one sample from the first begin.
    Begin("a");
    Wait(0.25);
    Begin("a");
    Wait(0.25);
    End("a");
    // An end without a begin, and an empty key, are ignored.
    End("b");
    Sample("", 0.5);
    // Over 1 ms of total time is written; under it is not.
    Sample("short", 0.0009);
    Sample("enough", 0.0011);
    // Begun in this period, ended in the next: no line in either.
    Begin("across");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].key, "a");
    EXPECT_EQ(lines[0].count, 1);
    EXPECT_EQ(lines[0].maxTime, 500);
    EXPECT_EQ(lines[1].key, "enough");
    Wait(0.01);
    End("across");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FunctionSamplerTest, AtMost240KeysAPeriodAndTheBufferGrowsForMoreEvents) {
    StartOnMainThread();
    ClosePeriod();
    for (int i = 0; i < 241; ++i) Sample("k" + std::to_string(i), 0.002);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 240u);
    EXPECT_EQ(lines.back().key, "k239");

    auto* cpu = PerfAnalyzerCPU::Running();
    const int already = cpu->writeIndex();  // the analyzer's own samples at the last close
    for (int i = 0; i < 12500; ++i) Sample("many", 0.0);
    EXPECT_EQ(cpu->writeIndex() - already, 25000);
    EXPECT_EQ(cpu->maxCount(), 30000);
    Sample("many", 0.01);
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].count, 12501);
}

TEST_F(FunctionSamplerTest, TwoPeriodsReadInOneStepKeepTheirOwnEvents) {
    StartOnMainThread();
    using Proto = pa::PerfAnalyzerProtoData;
    const auto period = [](const std::string& key, float from, float to) {
        Proto::CpuFrameData cpu;
        cpu.samplerEvents.events = {{Proto::SamplerType::Begin, key, from}, {Proto::SamplerType::End, key, to}};
        cpu.samplerEvents.count = 2;
        return cpu;
    };
    // Two records waiting for one read: each is paired from its own events.
    auto first = period("first", 10.0f, 10.25f);
    auto second = period("second", 10.5f, 10.5625f);
    PerfAnalyzerCPU::RenderThreadSampleList(first);
    PerfAnalyzerCPU::RenderThreadSampleList(second);
    ASSERT_EQ(first.samplerFrameList.size(), 1u);
    ASSERT_EQ(second.samplerFrameList.size(), 1u);
    EXPECT_EQ(first.samplerFrameList[0].key, "first");
    EXPECT_EQ(first.samplerFrameList[0].maxTime, 250);
    EXPECT_EQ(second.samplerFrameList[0].key, "second");
    EXPECT_EQ(second.samplerFrameList[0].maxTime, 62);
    EXPECT_EQ(first.samplerEvents.count, 0);  // spent
}

TEST_F(FunctionSamplerTest, DisabledSamplesRecordNothing) {
    StartOnMainThread();
    ClosePeriod();
    const int already = PerfAnalyzerCPU::Running()->writeIndex();
    PerfAnalyzerAgent::EnabledSample(false);
    Sample("off", 0.01);
    PerfAnalyzerAgent::EnabledSample(true);
    EXPECT_EQ(PerfAnalyzerCPU::Running()->writeIndex(), already);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace perftest
