#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "PerfTestFixture.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Frame/FrameDataPool.h"
#include "Runtime/Frame/FrameRingBuffer.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace perftest {
namespace {

using pa::FrameData;
using pa::FrameRingBuffer;
using pa::PerfAnalyzerFrame;

FrameData Record(std::uint16_t id) {
    FrameData record;
    record.frameId = id;
    return record;
}

// A ring read on a manual step: what each read passes on, and what went back to the pool.
struct RingProbe {
    std::vector<int> processed;
    std::vector<int> recycled;
    FrameRingBuffer ring{[this](FrameData record) { recycled.push_back(record.frameId); }};
    FrameRingBuffer::Process process = [this](FrameData& record) { processed.push_back(record.frameId); };
};

TEST(FrameRingBufferTest, WaitingRecordsAreReadOldestFirstAndRecycledAfterAllAreRead) {
    RingProbe probe;
    std::vector<int> recycledWhenProcessing;
    FrameRingBuffer::Process process = [&](FrameData& record) {
        recycledWhenProcessing.push_back(static_cast<int>(probe.recycled.size()));
        probe.processed.push_back(record.frameId);
    };
    probe.ring.Read(process);
    EXPECT_TRUE(probe.processed.empty());

    probe.ring.Add(Record(1), process);
    probe.ring.Add(Record(2), process);
    probe.ring.Read(process);
    EXPECT_EQ(probe.processed, (std::vector<int>{1, 2}));
    EXPECT_EQ(recycledWhenProcessing, (std::vector<int>{0, 0}));
    EXPECT_EQ(probe.recycled, (std::vector<int>{1, 2}));
    EXPECT_EQ(probe.ring.Waiting(), 0);
}

TEST(FrameRingBufferTest, NineAddsWithoutAStepLoseNothingAndKeepTheirOrder) {
    RingProbe probe;
    for (int i = 0; i < 9; ++i) probe.ring.Add(Record(static_cast<std::uint16_t>(i)), probe.process);
    // The ninth add found eight waiting and read them itself first.
    EXPECT_EQ(probe.processed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    probe.ring.Read(probe.process);
    EXPECT_EQ(probe.processed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(probe.ring.AddIndex(), 9);
    EXPECT_EQ(probe.ring.ReadIndex(), 9);
}

TEST(FrameRingBufferTest, AResetRecyclesUnreadRecordsAndStartsTheIndicesAgain) {
    RingProbe probe;
    probe.ring.Add(Record(4), probe.process);
    probe.ring.Add(Record(5), probe.process);
    probe.ring.Reset();
    EXPECT_EQ(probe.recycled, (std::vector<int>{4, 5}));
    EXPECT_EQ(probe.ring.AddIndex(), 0);
    probe.ring.Read(probe.process);
    EXPECT_TRUE(probe.processed.empty());
    probe.ring.Add(Record(0), probe.process);
    probe.ring.Read(probe.process);
    EXPECT_EQ(probe.processed, (std::vector<int>{0}));
}

TEST(FrameRingBufferTest, AThrowingRecordIsLoggedRecycledAndTheReadGoesOn) {
    engine::LogCapture logs;
    RingProbe probe;
    FrameRingBuffer::Process process = [&](FrameData& record) {
        if (record.frameId == 2) throw std::runtime_error("bad record");
        probe.processed.push_back(record.frameId);
    };
    for (std::uint16_t id = 1; id <= 3; ++id) probe.ring.Add(Record(id), process);
    probe.ring.Read(process);
    EXPECT_EQ(probe.processed, (std::vector<int>{1, 3}));
    EXPECT_EQ(probe.recycled, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(logs.Contains("bad record", engine::LogType::Error));
    probe.ring.Add(Record(4), process);
    probe.ring.Read(process);
    EXPECT_EQ(probe.processed, (std::vector<int>{1, 3, 4}));
}

using FrameFeatureTest = FrameCaptureTest;

TEST_F(FrameFeatureTest, EachClosingFrameAddsOneRecordTimedFromTheReportStart) {
    StartOnMainThread();
    auto* frame = PerfAnalyzerFrame::Running();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsStartThread());
    EXPECT_TRUE(frame->IsUseMainThread());
    FrameAt(1.3);
    EXPECT_EQ(frame->ring().AddIndex(), 0);
    FrameAt(1.6);  // closes period 0: the longest frame was 0.3 s
    EXPECT_EQ(frame->ring().AddIndex(), 1);
    PerfAnalyzerFrame::SendFrameData();
    ASSERT_EQ(Ids(), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(records[0].frameUseTime, 0.3f);
    EXPECT_NEAR(records[0].frameTime, 0.6, 1e-5);
    EXPECT_GT(PerfAnalyzerFrame::UpdateCount(), 0);
    EXPECT_FLOAT_EQ(PerfAnalyzerFrame::MaxFrameUseTime(), 0.3f);
}

TEST_F(FrameFeatureTest, TheMainThreadStepReadsWithoutBeingAsked) {
    StartOnMainThread();
    double t = 1.01;
    for (int i = 0; i < 40 && Ids().size() < 2; ++i) FrameAt(t += 0.05);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
}

TEST_F(FrameFeatureTest, AfterARestartTheNextRecordIsTimedFromIt) {
    StartOnMainThread();
    FrameAt(1.6);
    pa::PerfAnalyzer::ALLReStart();
    FrameAt(1.7);
    FrameAt(2.2);
    PerfAnalyzerFrame::SendFrameData();
    ASSERT_EQ(Ids(), (std::vector<int>{0, 0}));
    EXPECT_NEAR(records[1].frameTime, 0.6, 1e-5);  // from the restart at 1.6
}

TEST_F(FrameFeatureTest, UseMainThreadTwiceRegistersTheStepOnceAndStopsTheThread) {
    StartAnalyzer(1.0);
    FrameAt(1.01);
    auto* frame = PerfAnalyzerFrame::Running();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsStartThread());
    pa::PerfAnalyzerAgent::UseMainThread();
    pa::PerfAnalyzerAgent::UseMainThread();
    EXPECT_FALSE(frame->IsStartThread());
    EXPECT_TRUE(frame->IsUseMainThread());
    FrameAt(1.6);
    // One registration: one read per step, the record exactly once.
    for (double t = 1.62; t < 2.0; t += 0.02) FrameAt(t);
    EXPECT_EQ(Ids(), (std::vector<int>{0}));
}

TEST_F(FrameFeatureTest, ThousandsOfPeriodsAgainstTheRealThreadArriveOnceInOrder) {
    StartAnalyzer(1.0);
    FrameAt(1.01);
    ASSERT_TRUE(PerfAnalyzerFrame::Running()->IsStartThread());
    double t = 1.01;
    constexpr int kPeriods = 3000;
    for (int i = 0; i < kPeriods; ++i) {
        pa::PerfAnalyzerAgent::BeginSample("tick");
        pa::PerfAnalyzerAgent::NetworkIn("move", 10);
        FrameAt(t += 0.26);
        pa::PerfAnalyzerAgent::EndSample("tick");
        FrameAt(t += 0.26);
    }
    PerfAnalyzerFrame::SendFrameData();
    const auto ids = Ids();
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kPeriods));
    for (int i = 0; i < kPeriods; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
    // Every record got its own period's sample and its traffic.
    std::lock_guard lock(mutex);
    for (std::size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].cpuFrameData.samplerFrameList.size(), 1u) << i;
        EXPECT_EQ(records[i].cpuFrameData.samplerFrameList[0].count, 1);
    }
}

// The thread sleeps while nothing waits for it: each record closed later must still wake it
// (a lost wake would leave the record in the ring until a save reads it).
TEST_F(FrameFeatureTest, AnIdleLogicThreadHandsOnEachRecordPostedLater) {
    std::condition_variable arrived;
    PerfAnalyzerFrame::SetFrameDataSerialize([&](const FrameData& record) {
        std::lock_guard lock(mutex);
        records.push_back(Slim(record));
        arrived.notify_all();
    });
    StartAnalyzer(1.0);
    FrameAt(1.01);
    ASSERT_TRUE(PerfAnalyzerFrame::Running()->IsStartThread());
    double t = 1.01;
    for (std::size_t n = 1; n <= 3; ++n) {
        FrameAt(t += 0.6);  // closes a period: one record for the thread
        std::unique_lock lock(mutex);
        // A guard against a hang, not a measure of speed.
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return records.size() >= n; })) << n;
    }
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
}

TEST_F(FrameFeatureTest, SettersAndSendAreSilentWithoutTheFeature) {
    PerfAnalyzerFrame::SetGfxFrameData({1, 2, 3, 4, 5});
    PerfAnalyzerFrame::SendFrameData();
    PerfAnalyzerFrame::OnUseMainThread();
    EXPECT_EQ(PerfAnalyzerFrame::Running(), nullptr);
    EXPECT_FLOAT_EQ(PerfAnalyzerFrame::AvgFrameUseTime(), 0.0f);
    EXPECT_TRUE(Ids().empty());
}

}  // namespace
}  // namespace perftest
