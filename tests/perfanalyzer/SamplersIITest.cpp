/*
 * Checks what custom recorders, labels, report signs and engine log lines have become once the
 * analyzer has processed them. The tests start the analyzer, feed it through PerfAnalyzerAgent or
 * engine::Debug, step frames on a clock they advance themselves, and then read a frame record or
 * the static lists and counters. Recorder values are read after their period has closed, while log
 * lines are read after one more frame. Because the counters are reached through statics and
 * start-up can add entries, several expectations are differences from a value read earlier.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Debug.h"
#include "FrameCapture.h"
#include "PlayerPrefs.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Features/PerfAnalyzerCustomFrame.h"
#include "Runtime/Features/PerfAnalyzerCrash.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"

namespace perftest {
namespace {

using Label = pa::PerfAnalyzerCustomLabel;
using Sign = pa::PerfAnalyzerReportSign;

class SamplersIITest : public FrameCaptureTest {
protected:
    // Steps the clock by 0.05 s until the period index moves, then has the waiting data sent so
    // that the closed period is the last record. The analyzer must be running, because an index
    // that never moves would keep the loop going. The reference points into records, so copy out
    // what is needed before closing another period.
    const FrameData& ClosePeriod() {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) FrameAt(t += 0.05);
        PerfAnalyzerFrame::SendFrameData();
        return records.back();
    }
    double t = 1.01;
};

TEST_F(SamplersIITest, RecordersGiveEachPeriodsLargestValue) {
    StartOnMainThread();
    ClosePeriod();
    const auto pool = pa::PerfAnalyzerKey::StringToHash("pool");
    // SetCustomRecorder gets only a number, so a line can carry a text only if that key went
    // through StringToHash before. This key is used without that step.
    const std::int32_t never = pool + 7777;
    struct Case {
        std::vector<float> values;
        std::uint16_t expected;
    };
    // Each period's maximum starts again from 0, so an empty period gives 0 and so does one with
    // only negative values. The fraction is cut off, not rounded (12.9 gives 12), and larger
    // values wrap at 16 bits: 70000 - 65536 = 4464.
    const std::vector<Case> periods = {
        {{3, 9, 4}, 9}, {{}, 0}, {{70000}, 4464}, {{12.9f}, 12}, {{-5, -1}, 0}, {{1, 65535.9f}, 65535},
    };
    for (const Case& c : periods) {
        for (float v : c.values) pa::PerfAnalyzerAgent::SetCustomRecorder(pool, v);
        pa::PerfAnalyzerAgent::SetCustomRecorder(never, 2);
        const auto lines = ClosePeriod().customFrameData;
        // Two lines are expected even in the period without pool values: a recorder, once
        // reported, keeps its line and its place in the order of first report.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].name, "pool");
        EXPECT_EQ(lines[0].value, c.expected) << (c.values.empty() ? -1.0f : c.values.back());
        EXPECT_EQ(lines[1].name, "");  // never registered
        EXPECT_EQ(lines[1].value, 2);
    }
    // A restart forgets the known recorders as well as their values. Otherwise pool would still
    // have a line here, as it had in its empty period above.
    pa::PerfAnalyzer::ALLReStart();
    ClosePeriod();
    pa::PerfAnalyzerAgent::SetCustomRecorder(never, 1);
    const auto lines = ClosePeriod().customFrameData;
    ASSERT_EQ(lines.size(), 1u);  // only what was reported since the new report
    EXPECT_EQ(lines[0].value, 1);
}

TEST_F(SamplersIITest, ManyRecordersKeepTheirOrderAndEachItsOwnMaximum) {
    StartOnMainThread();
    ClosePeriod();
    // 300 keys, among them 0, the extremes and keys alike in their low or high bits.
    std::vector<std::int32_t> keys = {0, -1, INT32_MIN, INT32_MAX};
    // The size is even when i is odd, so odd numbers go in as they are and even ones shifted: 1, 2
    // << 16, 3, 4 << 16, up to 296 << 16. No key occurs twice, which the size check below depends
    // on.
    for (std::int32_t i = 1; keys.size() < 300; ++i) keys.push_back(keys.size() % 2 ? i << 16 : i);
    const auto report = [&] {
        for (std::size_t round = 0; round < 3; ++round)
            for (std::size_t k = 0; k < keys.size(); ++k)
                pa::PerfAnalyzerAgent::SetCustomRecorder(keys[k], static_cast<float>(k * 3 + round));
    };
    for (int period = 0; period < 2; ++period) {  // known keys are found again, not added twice
        report();
        const auto lines = ClosePeriod().customFrameData;
        ASSERT_EQ(lines.size(), keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(lines[k].value, k * 3 + 2) << "key " << keys[k];
    }
}

TEST_F(SamplersIITest, TenLabelsOfEachKind) {
    StartOnMainThread();
    for (int i = 0; i < 9; ++i) pa::PerfAnalyzerAgent::SetCustomLabel("s" + std::to_string(i), "v");
    pa::PerfAnalyzerAgent::SetCustomLabel("s0", "changed");  // nine held: in place
    pa::PerfAnalyzerAgent::SetCustomLabel("s9", "tenth");
    pa::PerfAnalyzerAgent::SetCustomLabel("s0", "refused");  // ten held: even a known key
    pa::PerfAnalyzerAgent::SetCustomLabel("s10", "refused");
    for (int i = 0; i < 10; ++i) pa::PerfAnalyzerAgent::SetCustomLabel("i" + std::to_string(i), i);
    pa::PerfAnalyzerAgent::SetCustomLabel("S1", "case");  // a different key, refused too

    const auto texts = Label::GetLabelStringList();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], (Label::LabelStringData{"s0", "changed"}));
    EXPECT_EQ(texts[9], (Label::LabelStringData{"s9", "tenth"}));
    const auto ints = Label::GetLabelIntList();
    ASSERT_EQ(ints.size(), 10u);  // limited apart from the texts
    EXPECT_EQ(ints[9], (Label::LabelIntData{"i9", 9}));
    EXPECT_TRUE(logs.Contains("自定义查询设置数量超过上限 10 Key: s0", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("自定义查询设置数量超过上限 10 Key: s10", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("自定义查询设置数量超过上限 10 Key: S1", engine::LogType::Error));

    // A sign containing "-" is not dropped but stored as "Empty", and the list keeps every call in
    // order, repeats included. That is why four calls give four entries with x at both ends.
    pa::PerfAnalyzerAgent::SetReportSign("x");
    pa::PerfAnalyzerAgent::SetReportSign("a-b");
    pa::PerfAnalyzerAgent::SetReportSign("y");
    pa::PerfAnalyzerAgent::SetReportSign("x");
    EXPECT_EQ(Sign::ReportSign(), "x");
    EXPECT_EQ(Sign::ReportList(), (std::vector<std::string>{"x", "Empty", "y", "x"}));
    EXPECT_TRUE(logs.Contains("不用使用 \"-\" 作为 reportSign,", engine::LogType::Error));

    pa::PerfAnalyzer::ALLReStart();  // a new report starts empty
    EXPECT_TRUE(Label::GetLabelStringList().empty());
    EXPECT_TRUE(Label::GetLabelIntList().empty());
    EXPECT_TRUE(Sign::ReportList().empty());
    EXPECT_EQ(Sign::ReportSign(), "");
    pa::PerfAnalyzerAgent::SetReportSign("a-b");
    EXPECT_EQ(Sign::ReportSign(), "Empty");
    pa::PerfAnalyzerAgent::Dispose();
    EXPECT_EQ(Sign::ReportSign(), "Empty");  // kept after the feature is gone
    EXPECT_TRUE(Sign::ReportList().empty());
    EXPECT_TRUE(Label::GetLabelStringList().empty());
}

}  // namespace
}  // namespace perftest

namespace perftest {
namespace {

using Log = pa::PerfAnalyzerLog;
using Crash = pa::PerfAnalyzerCrash;

// Counts the saved key events of one type by adding the comparison's result, 0 or 1, for each
// message. The type has to match exactly, including spellings such as "Warring".
int Events(const std::string& type) {
    int n = 0;
    for (const auto& m : pa::PerfAnalyzerKeyEventMessage::FrameMessages()) n += m.messageType == type;
    return n;
}

class LogCaptureTest : public SamplersIITest {
protected:
    // The screenshot callback can refer to a local of the test body, so it must not stay installed
    // after the test. The level is put back too, since one test leaves it at HighLevel, and both
    // happen before the base class tears down.
    void TearDown() override {
        Log::SetErrorScreenShot({});
        pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::LowLevel);
        SamplersIITest::TearDown();
    }
    void Frame() { FrameAt(t += 0.01); }
};

TEST_F(LogCaptureTest, LinesWaitAtMostTwentyAndErrorsAreSavedOncePerText) {
    StartOnMainThread();
    ClosePeriod();
    const int errorsBefore = Events("Error");
    const int errorCount = Log::ErrorCount();
    const int logCount = Log::LogCount();
    const int linesBefore = Events("Log");  // the start's lines, of the window closed with period 0
    for (int i = 0; i < 21; ++i) engine::Debug::Log("line " + std::to_string(i));
    Frame();
    EXPECT_EQ(Log::LogCount() - logCount, 20);   // the 21st was dropped, counted nowhere
    EXPECT_EQ(Events("Log") - linesBefore, 11);  // a window saves 11 plain lines

    // Counting and saving are separate: both equal errors raise ErrorCount, but only the first
    // becomes an event. With the fifteen below, the count rises by 2 + 15 = 17 while the events
    // stop at 11.
    engine::Debug::LogError("same");
    engine::Debug::LogError("same");
    Frame();
    EXPECT_EQ(Events("Error") - errorsBefore, 1);
    EXPECT_EQ(Log::ErrorCount() - errorCount, 2);

    for (int i = 0; i < 15; ++i) engine::Debug::LogError("distinct " + std::to_string(i));
    Frame();
    EXPECT_EQ(Events("Error") - errorsBefore, 11);  // "same" and ten of the fifteen
    EXPECT_EQ(Log::ErrorCount() - errorCount, 17);
}

TEST_F(LogCaptureTest, WarningsAreLimitedPerReportAndCanBeSwitchedOff) {
    StartOnMainThread();
    for (int i = 0; i < 15; ++i) {
        // One warning per frame keeps the queue's limit of twenty out of play, so the stop at 11
        // events comes from the report's own limit.
        engine::Debug::LogWarning("w" + std::to_string(i));
        Frame();
    }
    EXPECT_EQ(Events("Warring"), 11);
    EXPECT_EQ(Log::WarningCount(), 15);
    pa::PerfAnalyzer::ALLReStart();
    // Switching warnings off stops only the events; the counter still goes up. It reads 1 and not
    // 16 because the restart has set it back.
    pa::PerfAnalyzerAgent::Enabledwarning(false);
    engine::Debug::LogWarning("off");
    Frame();
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_EQ(Events("Warring"), 0);
    pa::PerfAnalyzerAgent::Enabledwarning(true);
}

TEST_F(LogCaptureTest, TheDuplicateWindowSpansTwentyPeriodsAtTheLowLevelAndTwoAtTheHigh) {
    struct Case {
        pa::PerfAnalyzer::ProfilerLevelEnum level;
        int periods;
        int events;  // of the same error logged once per period
    };
    // Periods 0..39 close; the window resets as periods 0, 20 (low) or every even one (high)
    // close, after that frame's lines: saved in periods 0, 1, 21 and in 0, 1, 3, ..., 39.
    for (const Case& c : std::vector<Case>{{pa::PerfAnalyzer::ProfilerLevelEnum::LowLevel, 40, 3},
                                           {pa::PerfAnalyzer::ProfilerLevelEnum::HighLevel, 40, 21}}) {
        // Each level gets its own start and Dispose, so the second case begins again at period 0
        // with nothing remembered from the first. The count is taken after the start to leave out
        // start-up errors.
        pa::PerfAnalyzer::OnSetProfilerLevel(c.level);
        StartOnMainThread();
        const int before = Events("Error");
        for (int p = 0; p < c.periods; ++p) {
            engine::Debug::LogError("again");
            ClosePeriod();
        }
        EXPECT_EQ(Events("Error") - before, c.events) << c.events;
        pa::PerfAnalyzerAgent::Dispose();
        t += 1;
    }
}

TEST_F(LogCaptureTest, AnErrorAsksForAScreenshotAtMostOnceAMinute) {
    int shots = 0;
    Log::SetErrorScreenShot([&shots] { ++shots; });
    StartOnMainThread();
    struct Step {
        double after;
        int shots;
    };
    int n = 0;
    // The waits add up from the last shot: about 30 s is too soon, about 61 s allows the second,
    // and another 61 s the third. Each error has its own text, so duplicate suppression cannot be
    // what holds a shot back.
    for (const Step& s : std::vector<Step>{{0, 1}, {30, 1}, {31, 2}, {61, 3}}) {
        FrameAt(t += s.after);
        engine::Debug::LogError("error " + std::to_string(n++));
        Frame();
        EXPECT_EQ(shots, s.shots) << s.after;
    }
}

TEST_F(LogCaptureTest, TheCrashMarkerIsStoredAtOnceAndExpiresAfterThreeSeconds) {
    StartOnMainThread();
    engine::Debug::LogException(std::runtime_error("boom"));
    engine::Debug::LogException(std::runtime_error("second"));  // does not overwrite
    Frame();
    engine::PlayerPrefs::Close();  // as a killed process would leave it
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(Crash::kExceptionKey));
    const auto marker = engine::PlayerPrefs::GetString(Crash::kExceptionKey);
    EXPECT_EQ(marker.rfind("Condition:", 0), 0u) << marker;
    EXPECT_NE(marker.find("boom"), std::string::npos) << marker;
    // The frame above already used 0.01 s, so this step ends 2.91 s after the exception and the
    // next one 3.11 s after it, on either side of the three-second limit.
    FrameAt(t += 2.9);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(Crash::kExceptionKey));
    FrameAt(t += 0.2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Crash::kExceptionKey));
    EXPECT_FALSE(Crash::IsCrash());
}

TEST_F(LogCaptureTest, AStartAfterACrashReportsItOnceAndFlagsTheFirstReport) {
    // The marker has to be in place before the start, because the start is what reads it, reports
    // it as a key event and removes it.
    engine::PlayerPrefs::SetString(Crash::kExceptionKey, "Condition:boom  \nStackTrace: here");
    StartOnMainThread();
    EXPECT_TRUE(Crash::IsCrash());
    int found = 0;
    for (const auto& m : pa::PerfAnalyzerKeyEventMessage::FrameMessages()) {
        found += m.messageInfo == "Engine 捕获上次崩溃了:\nCondition:boom  \nStackTrace: here";
    }
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Crash::kExceptionKey));
    pa::PerfAnalyzer::ALLReStart();
    EXPECT_FALSE(Crash::IsCrash());
}

}  // namespace
}  // namespace perftest
