/*
 * Feeds known times, counters, messages and files to the analyzer's samplers and helpers and
 * checks the figures that come out. The helper tests call conversion, hashing, compression, JSON
 * and text functions directly. The sampler tests start an analyzer, move a hand-driven clock
 * forward frame by frame until the frame index changes, and then read the record sent for the
 * closed period. Analyzer and engine state is static and outlives a single test, so whatever a
 * test changes has to be put back. Many tests close one period first, so that start-up does not
 * mix with the figures they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "Gzip.h"
#include "Profiler.h"
#include "ProfilerStats.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Core/PerfAnalyzerJson.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Features/PerfAnalyzerBatteryLevel.h"
#include "Runtime/Features/PerfAnalyzerGCFrame.h"
#include "Runtime/Features/PerfAnalyzerGFX.h"
#include "Runtime/Features/PerfAnalyzerGUI.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerModel.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Frame/FrameDataJson.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "SystemInfo.h"

namespace perftest {
namespace {

using Convert = pa::PerfAnalyzerConvert;

TEST(PerfAnalyzerConvertTest, ScaledFieldsAreCheckedConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::int32_t int32;
        std::uint16_t uint16;
    };
    // In each row the 16-bit result is the 32-bit one clamped to 0..65535. That is why infinity,
    // which becomes the smallest int32, gives 0 while the finite 1e12 gives 65535. Fractions are
    // cut off, not rounded: 218.75 gives 218.
    for (const Case& c : std::vector<Case>{{nan, 0, 0},
                                           {inf, std::numeric_limits<std::int32_t>::min(), 0},
                                           {-inf, std::numeric_limits<std::int32_t>::min(), 0},
                                           {1e12, std::numeric_limits<std::int32_t>::max(), 65535},
                                           {-5.0, -5, 0},
                                           {70000.0, 70000, 65535},
                                           {218.75, 218, 218}}) {
        EXPECT_EQ(Convert::ToInt32(c.value), c.int32) << c.value;
        EXPECT_EQ(Convert::ToUInt16(c.value), c.uint16) << c.value;
    }
    EXPECT_EQ(Convert::ToByte(300.0), 255);
    // MsOf takes seconds. 0.21875 is exact in binary, so the product is exactly 218.75 and the
    // result of 218 shows truncation, not a rounding error.
    EXPECT_EQ(Convert::MsOf(0.21875), 218);
}

TEST(PerfAnalyzerKeyTest, CodesAreStableAndUnknownCodesHaveNoName) {
    const auto code = pa::PerfAnalyzerKey::StringToHash("behaviourUpdate");
    EXPECT_EQ(pa::PerfAnalyzerKey::StringToHash("behaviourUpdate"), code);
    // The reverse lookup can answer here because the name was hashed just before. A code that no
    // name has produced gives an empty string, not an error.
    EXPECT_EQ(pa::PerfAnalyzerKey::GetStringForHash(code), "behaviourUpdate");
    EXPECT_NE(pa::PerfAnalyzerKey::StringToHash("lateBehaviourUpdate"), code);
    EXPECT_EQ(pa::PerfAnalyzerKey::GetStringForHash(code + 1), "");
}

TEST(PerfAnalyzerGZIPTest, OnlyTheFirstSizeBytesAreCompressed) {
    const std::vector<std::uint8_t> data = {'a', 'b', 'c', 'd', 'e', 'f'};
    const auto packed = pa::PerfAnalyzerGZIP::GZipBytes(data, 4);
    // A fatal check, because the next two lines index the first two bytes, the fixed start of
    // every gzip stream.
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    const auto unpacked = runtime::Gzip::Decompress(packed, 100);
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(*unpacked, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
    // A size of 99 is larger than the 6 bytes given, so it is cut to the data's length and all of
    // it is packed, without reading past the end.
    EXPECT_EQ(*runtime::Gzip::Decompress(pa::PerfAnalyzerGZIP::GZipBytes(data, 99), 100), data);
}

TEST(PerfAnalyzerJsonTest, DecodeRefusesWhatIsNotJson) {
    EXPECT_FALSE(pa::PerfAnalyzerJson::Decode(std::nullopt));
    // Cut-off JSON gives an empty result, just as an absent text does, so callers test the result
    // and need no exception handling.
    EXPECT_FALSE(pa::PerfAnalyzerJson::Decode(std::string("{\"a\":")));
    const auto value = pa::PerfAnalyzerJson::Decode(std::string(R"({"n":1.5,"l":[true,null],"s":"x"})"));
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ((*value)["n"].get<double>(), 1.5);
    // The keys come back as n, l, s, the order in which they were read and not the alphabetical
    // one. In the next check the byte 0xff, which is never valid in UTF-8, is written as the
    // replacement character U+FFFD and does not make the encoder throw.
    EXPECT_EQ(pa::PerfAnalyzerJson::Encode(*value), R"({"n":1.5,"l":[true,null],"s":"x"})");
    EXPECT_EQ(pa::PerfAnalyzerJson::Encode(runtime::Json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

// Samplers in a running analyzer with the main-thread step, one record per closed period.
class SamplerFiguresTest : public FrameCaptureTest {
protected:
    // Puts back the process-wide settings that tests here change, before the base class shuts
    // down. The system root matters most: the battery test points it at a temporary directory that
    // is a local of the test body and is already destroyed by now.
    void TearDown() override {
        engine::ProfilerStats::Reset();
        engine::SystemInfo::SetSysRoot("/sys");
        pa::PerfAnalyzer::SetIsDevelopment(false);
        FrameCaptureTest::TearDown();
    }
    // Advances in 50 ms frames until the analyzer moves to the next frame index, then sends the
    // finished record and returns the newest one. The result is a reference into the record list,
    // so tests that go on to close another period copy it first.
    const FrameData& ClosePeriod() {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) FrameAt(t += 0.05);
        PerfAnalyzerFrame::SendFrameData();
        return records.back();
    }
    // The shared clock in seconds, starting just after the analyzer's start at 1. Tests only move
    // it forward, and ClosePeriod carries on from wherever a test left it.
    double t = 1.01;
};

TEST_F(SamplerFiguresTest, GcTimeIsTheLongestFrameOfAPeriodWithCollections) {
    StartOnMainThread();
    ClosePeriod();
    FrameAt(t += 0.3);  // a long frame without a collection
    auto record = ClosePeriod();
    EXPECT_EQ(record.gcFrameData.gcCount, 0);
    EXPECT_EQ(record.gcFrameData.gcTime, 0);

    // The collection is requested before the frame that should carry its cost. That frame lasts
    // 125 ms, longer than the 50 ms frames around it, so it sets gcTime. The record holds
    // milliseconds, while AvgGCTime is in seconds: 0.125.
    engine::Profiler::Collect();
    FrameAt(t += 0.125);
    record = ClosePeriod();
    EXPECT_EQ(record.gcFrameData.gcCount, 1);
    EXPECT_EQ(record.gcFrameData.gcTime, 125);
    EXPECT_EQ(pa::PerfAnalyzerGCFrame::AllGcCount(), 1);
    EXPECT_FLOAT_EQ(pa::PerfAnalyzerGCFrame::AvgGCTime(), 0.125f);
}

TEST_F(SamplerFiguresTest, RenderCountersAreClampedScaledAndAveraged) {
    StartOnMainThread();
    ClosePeriod();
    using Stats = engine::ProfilerStats;
    const auto period = [&](std::int64_t setPass, std::int64_t draw, std::int64_t vertices) {
        // Written during the frame before the closing one, as the UI step does.
        const auto index = pa::PerfAnalyzer::FrameIndex();
        // The counters are set again before every frame because it is not known in advance which
        // frame will close the period. Whichever it is, the frame before it has left the wanted
        // values.
        while (pa::PerfAnalyzer::FrameIndex() == index) {
            Stats::SetCounter(Stats::kSetPassCalls, setPass);
            Stats::SetCounter(Stats::kDrawCalls, draw);
            Stats::SetCounter(Stats::kBatches, draw);
            Stats::SetCounter(Stats::kVertices, vertices);
            Stats::SetCounter(Stats::kTriangles, vertices / 3);
            FrameAt(t += 0.05);
        }
        PerfAnalyzerFrame::SendFrameData();
        return records.back().gfxFrameData;
    };
    // Both call counts are above the limit and are stored as 60000. Vertices are stored in
    // thousands, rounded up, so a single vertex gives 1. Its triangle count is 1 / 3 = 0 in whole
    // numbers and stays 0.
    auto gfx = period(70000, 61000, 1);
    EXPECT_EQ(gfx.setPassCall, 60000);
    EXPECT_EQ(gfx.drawCall, 60000);
    EXPECT_EQ(gfx.vertices, 1);
    EXPECT_EQ(gfx.triangles, 0);
    // The restart clears the totals, otherwise the 60000 from above would be the maximum. The four
    // periods average (10 + 20 + 30 + 41) / 4 = 25.25, reported as 26, and 1500 vertices are
    // reported as 2 thousand.
    pa::PerfAnalyzer::ALLReStart();
    for (int setPass : {10, 20, 30, 41}) period(setPass, 5, 1500);
    EXPECT_EQ(pa::PerfAnalyzerGFX::AvgSetPassCall(), 26);
    EXPECT_EQ(pa::PerfAnalyzerGFX::AvgDrawCall(), 5);
    EXPECT_EQ(pa::PerfAnalyzerGFX::MaxSetPassCall(), 41);
    EXPECT_EQ(pa::PerfAnalyzerGFX::MaxVertices(), 2);
}

TEST_F(SamplerFiguresTest, MarkersAreMeasuredOnlyInADevelopmentBuild) {
    StartOnMainThread();
    auto record = ClosePeriod();
    // A normal build still has the marker sub-record, but it is flagged as off and every time in
    // it is 0, so a reader can tell "not measured" from "took no time" by the flag.
    EXPECT_FALSE(record.modelData.isEnabled);
    for (auto ms : record.modelData.times) EXPECT_EQ(ms, 0);
}

TEST_F(SamplerFiguresTest, ScriptUpdatesOver33MsArePeriodsOverBudget) {
    pa::PerfAnalyzer::SetIsDevelopment(true);
    // The marker scopes read a frozen clock, so the phases add nothing and only the injected times count
    // (on a busy machine a real fixed-step pass can take a millisecond, enough to turn 33 into 34).
    engine::ProfilerStats::SetMarkerClock([]() -> std::int64_t { return 0; });
    StartOnMainThread();
    ClosePeriod();
    const auto period = [&](std::int64_t behaviourMs) {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) {
            // Marker times are in nanoseconds, hence the factor of a million. The time is added
            // before every frame, so the figure does not depend on which frame of the period is
            // looked at.
            engine::ProfilerStats::AddMarkerTime("fixedBehaviourUpdate", behaviourMs * 1000000);
            FrameAt(t += 0.05);
        }
        PerfAnalyzerFrame::SendFrameData();
        return records.back().modelData;
    };
    const int field = pa::PerfAnalyzerProtoData::ModelData::IndexOf("fixedBehaviourUpdate");
    auto model = period(33);
    EXPECT_TRUE(model.isEnabled);
    EXPECT_EQ(model.times[static_cast<std::size_t>(field)], 33);
    // The limit itself is within budget: 33 counts nothing, 34 counts one. The count goes up once
    // for the period, however many of its frames were slow.
    EXPECT_EQ(pa::PerfAnalyzerModel::ErrorFixedBehaviourUpdate(), 0);
    model = period(34);
    EXPECT_EQ(pa::PerfAnalyzerModel::ErrorFixedBehaviourUpdate(), 1);
    EXPECT_EQ(pa::PerfAnalyzerModel::CountTime("fixedBehaviourUpdate"), 33);  // (33 + 34) / 2
    // A marker the engine lacks stays 0.
    EXPECT_EQ(model.times[static_cast<std::size_t>(pa::PerfAnalyzerProtoData::ModelData::IndexOf("cameraRender"))], 0);
}

TEST_F(SamplerFiguresTest, TheBatteryIsReadInTurnEveryThreeSeconds) {
    TempDir sys;
    const auto battery = sys.path() / "class" / "power_supply" / "BAT0";
    std::filesystem::create_directories(battery);
    std::ofstream(battery / "type") << "Battery\n";
    // Opening the stream empties the file, so each call replaces the old percentage. The temporary
    // stream is closed at the end of the statement, which makes the new value readable at once.
    const auto setCapacity = [&](int percent) { std::ofstream(battery / "capacity") << percent << "\n"; };
    setCapacity(80);
    engine::SystemInfo::SetSysRoot(sys.path());
    EXPECT_FLOAT_EQ(engine::SystemInfo::batteryLevel(), 0.8f);

    StartOnMainThread();
    pa::PerfAnalyzerBatteryLevel* feature = nullptr;
    // The manager hands out its features by base type, so the battery one is found by a cast. The
    // plain pointer does not own it and is valid only as long as the manager keeps the feature.
    for (const auto& f : pa::PerfAnalyzerAgent::Manager()->Features()) {
        if (auto* b = dynamic_cast<pa::PerfAnalyzerBatteryLevel*>(f.get())) feature = b;
    }
    ASSERT_NE(feature, nullptr);
    EXPECT_FLOAT_EQ(feature->level(), 80.0f);
    setCapacity(70);
    struct Step {
        double at;
        int index;
        float level;
    };
    // Init read all three at t = 1; level at 4, battery temperature at 7, CPU at 10, level at 13.
    for (const Step& s :
         std::vector<Step>{{3.9, 0, 80.0f}, {4.0, 1, 70.0f}, {6.95, 1, 70.0f}, {7.0, 2, 70.0f}, {10.0, 0, 70.0f}}) {
        // The file drops to 50 just before the frame at 10, but that turn belongs to the CPU, so
        // the level stays at the 70 read at 4. The index names the reading that is due next. With
        // three readings taking turns every 3 seconds, the level is refreshed every 9: at 4 and
        // then at 13.
        if (s.at == 10.0) setCapacity(50);
        FrameAt(t = s.at);
        EXPECT_EQ(feature->index(), s.index) << s.at;
        EXPECT_FLOAT_EQ(feature->level(), s.level) << s.at;
    }
    FrameAt(t = 13.0);
    EXPECT_FLOAT_EQ(feature->level(), 50.0f);
    EXPECT_EQ(ClosePeriod().batteryLevel.batteryLevel, 50);
    // The level fell from 80 to 50 while the analyzer ran, so the amount used must be positive.
    EXPECT_GT(pa::PerfAnalyzerBatteryLevel::OnGetUseBatteryLevel(), 0);
}

TEST(SystemInfoTest, NoBatteryReadsMinusOne) {
    TempDir sys;
    std::filesystem::create_directories(sys.path() / "class" / "power_supply" / "AC");
    // The supply exists but its type is not "Battery", so it is passed over and the result is -1,
    // which cannot be confused with an empty battery at 0. This test has no fixture, so it
    // restores the system root itself.
    std::ofstream(sys.path() / "class" / "power_supply" / "AC" / "type") << "Mains\n";
    engine::SystemInfo::SetSysRoot(sys.path());
    EXPECT_FLOAT_EQ(engine::SystemInfo::batteryLevel(), -1.0f);
    engine::SystemInfo::SetSysRoot("/sys");
}

TEST(NetworkJankTest, PingWindow) {
    struct Case {
        std::vector<std::uint16_t> window;
        std::uint16_t ping;
        bool jank;
        bool bigJank;
    };
    // The first three pings fill the window and the last is judged against them. Against a steady
    // 40, a ping of 70 is neither kind of jank, 150 is a jank only, and 250 is both. With just two
    // pings before it, even 900 is not judged.
    for (const Case& c : std::vector<Case>{{{40, 40, 40}, 70, false, false},
                                           {{40, 40, 40}, 250, true, true},
                                           {{40, 40, 40}, 150, true, false},
                                           {{300, 300, 300}, 0, true, true},  // 0 enters as 3000
                                           {{40, 40}, 900, false, false}}) {  // the window is not full
        pa::PerfAnalyzerNetwork::NetworkJank window;
        bool jank = false;
        bool bigJank = false;
        for (auto p : c.window) window.Push(p, jank, bigJank);
        window.Push(c.ping, jank, bigJank);
        EXPECT_EQ(jank, c.jank) << c.ping;
        EXPECT_EQ(bigJank, c.bigJank) << c.ping;
    }
}

TEST_F(SamplerFiguresTest, TrafficIsFoldedPerSignIntoItsPeriod) {
    StartOnMainThread();
    ClosePeriod();
    pa::PerfAnalyzerAgent::NetworkIn("move", 100);
    pa::PerfAnalyzerAgent::NetworkIn("move", 300);
    pa::PerfAnalyzerAgent::NetworkIn("", 50);  // counted, never a line
    pa::PerfAnalyzerAgent::NetworkOut("ping", 8);
    // Together with "ping" this makes 252 different outgoing signs, two more than a record can
    // list. Signs are kept in order of arrival, so "s249" and "s250" are the ones left out.
    for (int i = 0; i < 251; ++i) pa::PerfAnalyzerAgent::NetworkOut("s" + std::to_string(i), 1);
    pa::PerfAnalyzerAgent::SetPing(5000);
    const auto net = ClosePeriod().networkFrameData;
    // With the transport hook running, the totals are the transport's only.
    EXPECT_EQ(net.frameInByte, 0);
    EXPECT_EQ(net.frameOutByte, 0);
    // A ping of 5000 is stored as 999, and the average is built from the stored value, so it is
    // 999 too.
    EXPECT_EQ(net.ping, 999);
    ASSERT_EQ(net.inDataList.size(), 1u);
    EXPECT_EQ(net.inDataList[0].name, "move");
    // Both "move" messages fold into one line: a count of 2, a largest size of 300 and a total of
    // 100 + 300 = 400. The unnamed message adds no second line.
    EXPECT_EQ(net.inDataList[0].count, 2);
    EXPECT_EQ(net.inDataList[0].maxByteCount, 300);
    EXPECT_EQ(net.inDataList[0].totalByteCount, 400);
    ASSERT_EQ(net.outDataList.size(), 250u);  // "ping" and the first 249 signs
    EXPECT_EQ(net.outDataList.back().name, "s248");
    EXPECT_EQ(pa::PerfAnalyzerNetwork::AllInByte(), 0);
    EXPECT_EQ(pa::PerfAnalyzerNetwork::OnGetAvgPing(), 999);
}

TEST_F(SamplerFiguresTest, OverTenThousandEventsAPeriodAreCountedNotQueued) {
    StartOnMainThread();
    ClosePeriod();
    for (int i = 0; i < 10001; ++i) pa::PerfAnalyzerAgent::NetworkIn("flood", 1);
    auto* network = pa::PerfAnalyzerNetwork::Running();
    // Read before the period closes, because closing folds the queued messages into lines. The
    // counter goes past the queue's limit, so the line for "flood" says 10000 while the key event
    // still gives the true number, 10001.
    EXPECT_EQ(network->messageCount(), 10001);
    EXPECT_EQ(network->QueuedCount(), 10000u);
    EXPECT_EQ(ClosePeriod().networkFrameData.inDataList.at(0).count, 10000);
    const auto messages = pa::PerfAnalyzerKeyEventMessage::FrameMessages();
    EXPECT_EQ(messages.back().messageInfo, "[Perfanalyzer] All Message Count:10001");
}

TEST_F(SamplerFiguresTest, KeyEventsKeepValidTextsUpTo800Bytes) {
    StartOnMainThread();
    std::string chinese;
    // The character takes 3 bytes in UTF-8, so 266 of them make 798. Adding "ab" reaches exactly
    // 800 and is kept, while one more character makes 801 and is refused. The limit is on bytes,
    // not characters.
    for (int i = 0; i < 266; ++i) chinese += "字";
    const auto count = [] { return pa::PerfAnalyzerKeyEventMessage::FrameMessages().size(); };
    const auto before = count();
    pa::PerfAnalyzerAgent::SetLog(chinese + "ab");  // 800 bytes
    pa::PerfAnalyzerAgent::SetLog(chinese + "字");  // 801 bytes
    pa::PerfAnalyzerAgent::SetLog("");
    pa::PerfAnalyzerAgent::SetTag("bad\xff");
    const auto messages = pa::PerfAnalyzerKeyEventMessage::FrameMessages();
    // Of the four calls only two add an event: the 800-byte log and the tag. The tag's invalid
    // byte is replaced, not a reason to refuse it.
    ASSERT_EQ(messages.size(), before + 2);
    EXPECT_EQ(messages[before].messageType, "CustomLog");
    EXPECT_EQ(messages[before + 1].messageType, "Tag");
    EXPECT_EQ(messages[before + 1].messageInfo, "bad\xEF\xBF\xBD");
    EXPECT_EQ(messages[before + 1].frameId, pa::PerfAnalyzer::FrameIndex());
    // The report's start: the dated start line, then the device lines.
    const auto start = std::find_if(messages.begin(), messages.end(),
                                    [](const auto& m) { return m.messageInfo.rfind("报告开始 : ", 0) == 0; });
    ASSERT_NE(start, messages.end());
    ASSERT_NE(start + 1, messages.end());
    EXPECT_EQ((start + 1)->messageInfo.rfind("设备名称:", 0), 0u);
}

TEST(KeyEventTextTest, TimingColourTurnsRedAbove50Ms) {
    // The colour changes only above 50: exactly 50.00 is still black and 50.01 is red.
    EXPECT_EQ(pa::PerfAnalyzerKeyEventMessage::UseTimeText("boot", 50.0f),
              "【boot】耗时: <span style='color:000000'>50.00</span> 毫秒");
    EXPECT_EQ(pa::PerfAnalyzerKeyEventMessage::UseTimeText("boot", 50.01f),
              "【boot】耗时: <span style='color:red'>50.01</span> 毫秒");
    const std::string dated = pa::PerfAnalyzerKeyEventMessage::NowTimeText("报告开始", 0);
    // Only the year separator is looked for, so the test passes whatever date and time zone the
    // text is written in.
    EXPECT_NE(dated.find(" 年 "), std::string::npos);
}

TEST_F(SamplerFiguresTest, TheSelfCostTableShowsTenPlusTheCostlyOnes) {
    StartOnMainThread();
    auto* gui = pa::PerfAnalyzerGUI::Running();
    ASSERT_NE(gui, nullptr);
    pa::PerfAnalyzerGUI::SetLog("ignored", 1, 5.0f);  // the page is not shown
    pa::Message_DebugConsole::SelfInfoEnabled::Send(true);
    const auto table = [&](const std::vector<std::pair<std::string, float>>& steps) {
        // The steps go straight to the running instance. Reading the table also starts a new
        // tally, which is why the last table totals 2 ms and not 4.01.
        for (const auto& [name, ms] : steps) gui->OnSetLog(name, 1, ms);
        return gui->GetGUIInfo();
    };
    std::vector<std::pair<std::string, float>> steps;
    for (int i = 0; i < 12; ++i) steps.emplace_back("step" + std::to_string(i), 0.05f);
    std::string text = table(steps);
    EXPECT_EQ(text.find("[ignored]"), std::string::npos);
    // Twelve cheap steps give ten rows, step0 to step9, yet the total call count below still says
    // 12. The closing bracket in the searched text keeps "step1" from matching "step10".
    EXPECT_NE(text.find("[step9]"), std::string::npos);
    EXPECT_EQ(text.find("[step10]"), std::string::npos);
    EXPECT_NE(text.find("总调用次数：<color=#00ff11>12</color>"), std::string::npos);

    text = table({{"one", 1.0f}, {"more", 1.01f}});
    EXPECT_NE(text.find("[one]</color>   调用次数：<color=#00ff11>1</color> 平均值：<color=#00ff11>1 ms"),
              std::string::npos);
    // A row turns red above 1 ms and the total above 2 ms, with both limits themselves still
    // green: 1 and 2 are green, 1.01 and 2.01 are red.
    EXPECT_NE(text.find("[more]</color>   调用次数：<color=#00ff11>1</color> 平均值：<color=#FF0000>"),
              std::string::npos);
    EXPECT_NE(text.find("总耗时：<color=#FF0000>"), std::string::npos);  // 2.01 ms
    text = table({{"one", 1.0f}, {"more", 1.0f}});
    EXPECT_NE(text.find("总耗时：<color=#00ff11>2 ms"), std::string::npos);
}

TEST_F(SamplerFiguresTest, ClosedFeaturesLeaveTheirSubRecordsZero) {
    StartOnMainThread("4,5,21");
    // The calls still arrive when their features are closed. They must be accepted quietly and
    // leave nothing in the record, including a sample that is begun and never ended.
    pa::PerfAnalyzerAgent::NetworkIn("move", 100);
    pa::PerfAnalyzerAgent::BeginSample("x");
    const auto record = ClosePeriod();
    EXPECT_TRUE(logs.Contains("[Perfanalyzer]CloseFeature: PerfAnalyzerCPU"));
    EXPECT_TRUE(logs.Contains("[Perfanalyzer]CloseFeature: PerfAnalyzerNetwork"));
    EXPECT_EQ(record.cpuFrameData.fps, 0);
    EXPECT_EQ(record.cpuFrameData.totalAppCpuUsage, 0);
    EXPECT_TRUE(record.cpuFrameData.samplerFrameList.empty());
    EXPECT_EQ(record.networkFrameData.frameInByte, 0);
    EXPECT_TRUE(record.networkFrameData.inDataList.empty());
    EXPECT_GT(record.memoryFrameData.totalAllocatedMemory, 0);  // the others still sample
}

}  // namespace
}  // namespace perftest

namespace perftest {
namespace {

TEST(FrameDataJsonTest, UsesTheRecordsNamesAndGroupsTheMarkers) {
    pa::FrameData record;
    record.frameId = 7;
    record.cpuFrameData.fps = 5999;
    record.cpuFrameData.samplerFrameList.push_back({"load", 3, 125, 218, 218});
    // The values follow the member order of the record type, with the total first after the name:
    // 400 comes out as totalByteCount. Reordering those members would silently swap figures here.
    record.networkFrameData.inDataList.push_back({"move", 400, 300, 2});
    record.modelData.isEnabled = true;
    record.modelData.times[31] = 9;  // shaderCreateGpuProgram, the last of "other"
    const auto json = pa::FrameDataJson::ToJson(record);
    EXPECT_EQ(json["frameId"], 7);
    EXPECT_EQ(json["cpuFrameData"]["fps"], 5999);
    EXPECT_EQ(json["cpuFrameData"]["samplerFrameList"][0]["maxFrameTime"], 218);
    EXPECT_EQ(json["networkFrameData"]["inDataList"][0]["totalByteCount"], 400);
    EXPECT_EQ(json["memoryFrameData"].size(), 11u);
    EXPECT_TRUE(json["memoryFrameData"].contains("webTotalMemor"));
    EXPECT_EQ(json["modelData"]["script"].size(), 4u);
    EXPECT_EQ(json["modelData"]["other"]["shaderCreateGpuProgram"], 9);
    EXPECT_FALSE(json["cpuFrameData"].contains("samplerEvents"));
}

TEST_F(SamplerFiguresTest, AReportEndIsToldBeforeTheNextReportBegins) {
    std::vector<std::pair<int, std::size_t>> ends;  // frame index, key events at the end
    // The observer notes the state at the moment it is called. If it ran after the restart had
    // begun, the frame index would no longer be 2 and the number of key events would differ from
    // the one taken just before.
    pa::PerfAnalyzer::SetReportEndObserver([&] {
        ends.emplace_back(pa::PerfAnalyzer::FrameIndex(), pa::PerfAnalyzerKeyEventMessage::FrameMessages().size());
    });
    StartOnMainThread();
    ClosePeriod();
    ClosePeriod();
    pa::PerfAnalyzerAgent::SetLog("last line");
    const auto events = pa::PerfAnalyzerKeyEventMessage::FrameMessages().size();
    pa::PerfAnalyzer::ALLReStart();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, 2);
    EXPECT_EQ(ends[0].second, events);
    // Disposing the analyzer ends the second report, so it is told as well. The start at the top
    // of the test told nothing, since no report was open then.
    pa::PerfAnalyzerAgent::Dispose();
    EXPECT_EQ(ends.size(), 2u);
    // The observer refers to the local list of ends, so it has to be removed before the list goes
    // out of scope, or a later report end would write to a dead object.
    pa::PerfAnalyzer::SetReportEndObserver({});
}

}  // namespace
}  // namespace perftest

namespace perftest {
namespace {

// Counts the messages of one bus id and keeps the last.
struct BusCatcher {
    explicit BusCatcher(std::string busId) : id(std::move(busId)) {
        // The listener holds this object's address, so a catcher must stay where it was built and
        // not be copied or moved. The destructor names the same object and method to take the
        // listener off again.
        pa::MessageManager::AddListener(id, pa::MessageManager::Listener(this, &BusCatcher::On));
    }
    ~BusCatcher() { pa::MessageManager::RemoveListener(id, pa::MessageManager::Listener(this, &BusCatcher::On)); }
    void On(const pa::IAbsMessageDoc& message) {
        ++count;
        // The bus delivers messages by their base type, and the id is the only sign of the real
        // one. The cast is valid only behind this check, so other ids are just counted.
        if (id == pa::Message_DebugConsole::KeyEventData::kId) {
            const auto& event = static_cast<const pa::Message_DebugConsole::KeyEventData&>(message);
            lastState = event.state;
            lastTitle = event.title;
        }
    }
    std::string id;
    int count = 0;
    std::string lastState;
    std::string lastTitle;
};

class ConsoleOpenTest : public SamplerFiguresTest {};

TEST_F(ConsoleOpenTest, WithTheConsoleOpenTheSamplersTellIt) {
    transport.script = {FakeTransport::Ok(R"({"feature":"4","device_level":"0","time":"0"})")};
    StartAnalyzer(1.0, /*showDebugConsole=*/true);
    FrameAt(t = 1.01);
    ASSERT_TRUE(pa::PerfAnalyzerHost::IsOpenUI());
    // The catchers are created after the first frame, so its messages are not counted. They are
    // locals and unsubscribe when the test body ends, before the fixture's teardown.
    BusCatcher fps("1_1"), keyEvent("1_6"), heap("1_7"), traffic("1_9"), sign("1_15"), gc("1_18"), jank("1_28"),
        bigJank("1_29"), stutter("1_30");

    const auto before = pa::PerfAnalyzerKeyEventMessage::FrameMessages().size();
    pa::PerfAnalyzerAgent::SetTag("");
    EXPECT_EQ(keyEvent.count, 1);  // mirrored, though the report refuses it
    EXPECT_EQ(keyEvent.lastState, "Tag");
    EXPECT_EQ(keyEvent.lastTitle, "");
    EXPECT_EQ(pa::PerfAnalyzerKeyEventMessage::FrameMessages().size(), before);

    // Here the message travels the other way: the analyzer listens to the console, and the text
    // ends up in the report as a tag.
    pa::Message_DebugConsole::SetTag::Send("button");  // the console's custom button
    const auto messages = pa::PerfAnalyzerKeyEventMessage::FrameMessages();
    EXPECT_EQ(messages.back().messageType, "Tag");
    EXPECT_EQ(messages.back().messageInfo, "button");

    // Eighty frames of 16 ms, 1.28 seconds in all, give the jank check a steady history. The
    // single 200 ms frame that follows stands out enough to count as a jank, a big jank and a
    // stutter, once each.
    for (int i = 0; i < 80; ++i) FrameAt(t += 0.016);
    pa::PerfAnalyzerAgent::NetworkIn("move", 10);
    FrameAt(t += 0.2);
    EXPECT_EQ(jank.count, 1);
    EXPECT_EQ(bigJank.count, 1);
    EXPECT_EQ(stutter.count, 1);
    ClosePeriod();
    // The regular messages are checked with "at least", because the test does not fix how many
    // periods close. The sign message is exact: "move" was sent once.
    EXPECT_GE(fps.count, 2);
    EXPECT_GE(heap.count, 2);
    EXPECT_GE(gc.count, 2);
    EXPECT_GE(traffic.count, 2);
    EXPECT_EQ(sign.count, 1);
}

TEST_F(SamplerFiguresTest, AMemoryLogRecordsItsPeriodAndBothKinds) {
    int ran = 0;
    // Without a running analyzer the action must still run, since the caller's own work is inside
    // it. It leaves no entry, which is why the list below holds only "grow".
    pa::PerfAnalyzerAgent::UseMemoryLog("before start", [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    StartOnMainThread();
    ClosePeriod();
    // Declared outside the action so that the memory is still held when the reading after it is
    // taken. A buffer local to the action would be freed by then and the growth would not show.
    std::vector<char> kept;
    pa::PerfAnalyzerAgent::UseMemoryLog("grow", [&] {
        ++ran;
        // 8u << 20 is 8,388,608 bytes, or 8 MB. The check below asks for at least 7, which leaves
        // room for rounding and for memory that was already free.
        kept.assign(8u << 20, 1);
    });
    EXPECT_EQ(ran, 2);
    const auto logs = pa::PerfAnalyzerMemory::FuncList();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].funcName, "grow");
    EXPECT_EQ(logs[0].frameId, pa::PerfAnalyzer::FrameIndex());
    ASSERT_EQ(logs[0].list.size(), 2u);
    EXPECT_EQ(logs[0].list[0].memoryType, "Pss");
    EXPECT_EQ(logs[0].list[1].memoryType, pa::PerfAnalyzerMemory::kManagedLabel);
    EXPECT_GE(logs[0].list[1].value, 7);  // the allocator holds the 8 MB
    pa::PerfAnalyzerAgent::SetLuaMemory(12);
    // The maximum follows the call at once, while the record gets the value when the period
    // closes.
    EXPECT_EQ(pa::PerfAnalyzerMemory::MaxLuaMemory(), 12);
    EXPECT_EQ(ClosePeriod().memoryFrameData.luaMemory, 12);
}

}  // namespace
}  // namespace perftest
