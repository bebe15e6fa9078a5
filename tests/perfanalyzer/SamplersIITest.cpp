#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Features/PerfAnalyzerCustomFrame.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"

namespace perftest {
namespace {

using Label = pa::PerfAnalyzerCustomLabel;
using Sign = pa::PerfAnalyzerReportSign;

class SamplersIITest : public FrameCaptureTest {
protected:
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
    const std::int32_t never = pool + 7777;
    struct Case {
        std::vector<float> values;
        std::uint16_t expected;
    };
    const std::vector<Case> periods = {
        {{3, 9, 4}, 9}, {{}, 0}, {{70000}, 4464}, {{12.9f}, 12}, {{-5, -1}, 0}, {{1, 65535.9f}, 65535},
    };
    for (const Case& c : periods) {
        for (float v : c.values) pa::PerfAnalyzerAgent::SetCustomRecorder(pool, v);
        pa::PerfAnalyzerAgent::SetCustomRecorder(never, 2);
        const auto lines = ClosePeriod().customFrameData;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].name, "pool");
        EXPECT_EQ(lines[0].value, c.expected) << (c.values.empty() ? -1.0f : c.values.back());
        EXPECT_EQ(lines[1].name, "");  // never registered
        EXPECT_EQ(lines[1].value, 2);
    }
    pa::PerfAnalyzer::ALLReStart();
    ClosePeriod();
    pa::PerfAnalyzerAgent::SetCustomRecorder(never, 1);
    const auto lines = ClosePeriod().customFrameData;
    ASSERT_EQ(lines.size(), 1u);  // only what was reported since the new report
    EXPECT_EQ(lines[0].value, 1);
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
