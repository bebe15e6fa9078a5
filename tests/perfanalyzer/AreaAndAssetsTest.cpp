// Position track and area statistics, and the loaded-asset census.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Content/LoadedAssets.h"
#include "Content/TextAsset.h"
#include "FrameCapture.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "UI/Texture2D.h"

namespace perftest {
namespace {

using Area = pa::PerfAnalyzerCustomAreaTag;
using Census = pa::PerfAnalyzerResourceCategory;
using Msg = pa::Message_DebugConsole;
using engine::Vector3;

class AreaTest : public FrameCaptureTest {
protected:
    void TearDown() override {
        pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::LowLevel);
        FrameCaptureTest::TearDown();
    }
    // Frames 0.1 s apart until the next period closes.
    void ClosePeriod(const std::function<void()>& everyFrame = {}) {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) {
            if (everyFrame) everyFrame();
            FrameAt(t += 0.1);
        }
    }
    double t = 1.01;
};

TEST(AreaGridTest, CellsCodesAndKeys) {
    struct Case {
        float x, z;
        int size;
        std::int16_t xid, zid;
        std::int32_t xcode, zcode;
        std::int64_t key;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {0, 0, 50, 0, 0, 10000, 10000, 1000010000},
        {-0.1f, -0.1f, 50, -1, -1, 20001, 20001, 2000120001},
        {120, -75, 50, 2, -2, 10002, 20002, 2000210002},
        {49.99f, 50, 50, 0, 1, 10000, 10001, 1000110000},
        {0, -9999.0f * 50, 50, 0, -9999, 10000, 29999, static_cast<std::int32_t>(10000u + 29999u * 100000u)},
        {600000, 0, 50, 12000, 0, 19999, 10000, 1000019999},  // beyond 9999 columns: the outermost code
        {inf, 0, 50, 0, 0, 10000, 10000, 1000010000},
        {25, 25, 10, 2, 2, 10002, 10002, 1000210002},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Area::GetId(c.x, c.size), c.xid) << c.x;
        EXPECT_EQ(Area::GetId(c.z, c.size), c.zid) << c.z;
        EXPECT_EQ(Area::CreateAreaID(c.x, c.size), c.xcode) << c.x;
        EXPECT_EQ(Area::CreateAreaID(c.z, c.size), c.zcode) << c.z;
        EXPECT_EQ(Area::GetAreaID({c.x, 123.0f, c.z}, c.size), c.key) << c.x << "," << c.z;
    }
    EXPECT_LT(Area::GetAreaID({0, 0, -9999.0f * 50}, 50), 0);  // the wrapped key stays negative
}

TEST_F(AreaTest, TheCellSizeIsAtLeastTenAndTakesEffectWithTheNextReport) {
    StartOnMainThread();
    int inUse = 50;
    EXPECT_EQ(Area::GetUseAreaSize(), inUse);
    for (const auto& [given, kept] :
         std::vector<std::pair<int, int>>{{5, 10}, {11, 11}, {10, 10}, {-3, 10}, {51, 51}}) {
        pa::PerfAnalyzerAgent::SetAreaSize(given);
        EXPECT_EQ(Area::GetUseAreaSize(), inUse) << given;  // not before the next report
        pa::PerfAnalyzer::ALLReStart();
        EXPECT_EQ(Area::GetUseAreaSize(), kept) << given;
        inUse = kept;
    }
}

TEST_F(AreaTest, CellsAddUpTimeCountsAndMaximaOverEveryStay) {
    StartOnMainThread();
    ClosePeriod();
    // Before the first position nothing is counted anywhere.
    Msg::FpsJank::Send();
    Msg::DebugErrorLog::Send(1);
    ClosePeriod();
    EXPECT_TRUE(Area::GetAreaDataList().empty());
    EXPECT_TRUE(Area::GetPointRotaDataList().empty());

    const float fps = pa::PerfAnalyzer::Fps();
    pa::PerfAnalyzerAgent::SetPointAndRota({10, 0, 10}, {0, 90, 0});  // cell (0, 0)
    auto cells = Area::GetAreaDataList();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].frameIndex, 1);
    EXPECT_FLOAT_EQ(cells[0].avgFps, fps);
    EXPECT_FLOAT_EQ(cells[0].frameTime, 0.1f);

    Msg::FpsJank::Send();
    Msg::FpsBigJank::Send();
    Msg::FpsStutter::Send(0.25f);
    Msg::DebugErrorLog::Send(2);
    pa::PerfAnalyzerAgent::SetPointAndRota({10, 500, 10}, {});  // up only: same cell
    ClosePeriod();
    pa::PerfAnalyzerAgent::SetPointAndRota({-10, 0, 10}, {});  // cell (-1, 0)
    Msg::DebugErrorLog::Send(3);
    ClosePeriod();
    pa::PerfAnalyzerAgent::SetPointAndRota({20, 0, 20}, {});  // back to (0, 0)
    Msg::FpsJank::Send();
    ClosePeriod();

    cells = Area::GetAreaDataList();
    ASSERT_EQ(cells.size(), 2u);
    const auto& home = cells[0];
    EXPECT_EQ(home.xid, 0);
    EXPECT_EQ(home.zid, 0);
    EXPECT_EQ(home.index, 0);
    EXPECT_EQ(home.jankCount, 2);  // over both stays
    EXPECT_EQ(home.bigJankCount, 1);
    EXPECT_FLOAT_EQ(home.stutter, 0.25f);
    EXPECT_EQ(home.errorCount, 1);
    EXPECT_EQ(home.frameIndex, 1 + 1 + 1);  // entered once, and one closing period in each stay
    EXPECT_GT(home.frameTime, 0.5f);
    const auto& left = cells[1];
    EXPECT_EQ(left.xid, -1);
    EXPECT_EQ(left.index, 1);
    EXPECT_EQ(left.errorCount, 1);
    EXPECT_EQ(left.jankCount, 0);
}

TEST_F(AreaTest, OneTrackRecordPerPeriodWithItsOwnDistance) {
    StartOnMainThread();
    ClosePeriod();
    const auto first = pa::PerfAnalyzer::FrameIndex();
    pa::PerfAnalyzerAgent::SetPointAndRota({0, 0, 0}, {1, 2, 3});
    ClosePeriod();
    ClosePeriod([] {});  // the first record spans to the end of the next period
    EXPECT_TRUE(Area::GetPointRotaDataList().size() == 1u);
    ClosePeriod();  // no position in this period: zero position, speed 0
    // A record of 3 units in one period, after a jump from the last position that counts nowhere.
    pa::PerfAnalyzerAgent::SetPointAndRota({100, 0, 0}, {});
    pa::PerfAnalyzerAgent::SetPointAndRota({103, 0, 0}, {});
    ClosePeriod();

    const auto track = Area::GetPointRotaDataList();
    ASSERT_EQ(track.size(), 3u);
    EXPECT_EQ(track[0].frameId, first);
    EXPECT_EQ(track[0].point, (pa::PerfAnalyzerProtoData::Float3{0, 0, 0}));
    EXPECT_EQ(track[0].rota, (pa::PerfAnalyzerProtoData::Float3{1, 2, 3}));
    EXPECT_EQ(track[0].speed, 0);
    EXPECT_EQ(track[1].frameId, first + 1);
    EXPECT_EQ(track[1].point, (pa::PerfAnalyzerProtoData::Float3{}));
    EXPECT_EQ(track[1].speed, 0);
    EXPECT_GT(track[1].frameTime, 0.4f);
    EXPECT_EQ(track[2].frameId, first + 2);
    EXPECT_EQ(track[2].point, (pa::PerfAnalyzerProtoData::Float3{103, 0, 0}));
    // 3 units over the period's 0.5 to 0.6 s: 5 or 6 units a second, taken up.
    EXPECT_GE(track[2].speed, 5);
    EXPECT_LE(track[2].speed, 6);
    // The report's distance: only the 3 units.
    const double seconds = std::max(1.0f, pa::PerfAnalyzer::GetReportUseTime());
    EXPECT_EQ(Area::GetAvgSpeed(), static_cast<std::uint16_t>(std::ceil(3.0 / seconds)));
}

TEST_F(AreaTest, AverageSpeedOverTheReport) {
    StartOnMainThread();
    pa::PerfAnalyzer::ALLReStart();
    const double start = t;
    // 1000 units within one track record, then 100 s of the report.
    for (int x = 0; x <= 1000; ++x) pa::PerfAnalyzerAgent::SetPointAndRota({static_cast<float>(x), 0, 0}, {});
    while (t < start + 100 - 1e-6) FrameAt(t += 0.5);
    EXPECT_NEAR(pa::PerfAnalyzer::GetReportUseTime(), 100.0f, 0.6f);
    EXPECT_EQ(Area::GetAvgSpeed(), 10);
    float x = 1000;
    for (int i = 0; i < 3; ++i) pa::PerfAnalyzerAgent::SetPointAndRota({x += 3.0e9f, 0, 0}, {});
    EXPECT_EQ(Area::GetAvgSpeed(), 60000);
}

TEST_F(AreaTest, ANewReportOpensACellForWhereThePlayerStands) {
    StartOnMainThread();
    pa::PerfAnalyzerAgent::SetPointAndRota({10, 0, 10}, {});
    ClosePeriod();
    Msg::DebugErrorLog::Send(1);
    pa::PerfAnalyzer::ALLReStart();
    EXPECT_TRUE(Area::GetAreaDataList().empty());
    pa::PerfAnalyzerAgent::SetPointAndRota({11, 0, 11}, {});  // still the same cell
    Msg::DebugErrorLog::Send(2);
    const auto cells = Area::GetAreaDataList();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].errorCount, 1);  // only this report's
    EXPECT_EQ(cells[0].frameIndex, 1);
}

// --- the census -------------------------------------------------------------------------------

class CensusTest : public AreaTest {
protected:
    // Steps until the census ends (at most 10 steps 0.5 s apart).
    void RunCensus() {
        for (int i = 0; i < 12 && Running(); ++i) FrameAt(t += 0.5);
    }
    static bool Running() {
        return pa::PerfAnalyzer::IsInit() && Census::IsInit() && Census::DataResourcesList().size() != expected;
    }
    static std::size_t expected;
    std::vector<std::shared_ptr<engine::Object>> keep;
};
std::size_t CensusTest::expected = 0;

std::vector<std::string> Names(const std::vector<pa::PerfAnalyzerProtoData::ResourceCategoryAsset>& list,
                               const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& a : list)
        if (a.name.rfind(prefix, 0) == 0) names.push_back(a.name);
    return names;
}

std::int64_t EngineTotal(engine::LoadedAssetType type) {
    std::int64_t total = 0;
    for (const auto& e : engine::LoadedAssets::FindObjectsOfType(type)) total += e.size;
    return total;
}

TEST_F(CensusTest, TheLargestAssetsAboveTheLimitInSizeOrder) {
    StartOnMainThread();
    EXPECT_TRUE(Census::DataResourcesList().empty());
    EXPECT_EQ(Census::textureMemory(), 0);
    // 25 textures of 40000 + 4000 i bytes, made smallest first, and two of equal size.
    for (int i = 0; i < 25; ++i) {
        auto tex = std::make_shared<engine::Texture2D>(100 + 10 * i, 100);
        tex->setName("census-" + std::to_string(i));
        keep.push_back(tex);
    }
    for (const char* name : {"census-eq-a", "census-eq-b"}) {
        auto tex = std::make_shared<engine::Texture2D>(270, 100);  // 108000, as census-17
        tex->setName(name);
        keep.push_back(tex);
    }
    auto small = std::make_shared<engine::Texture2D>(75, 100);  // exactly 30000: counted, not listed
    small->setName("census-small");
    keep.push_back(small);
    const std::int64_t total = EngineTotal(engine::LoadedAssetType::Texture);
    const auto count = engine::LoadedAssets::Count(engine::LoadedAssetType::Texture);

    const auto period = pa::PerfAnalyzer::FrameIndex();
    pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
    pa::PerfAnalyzerAgent::StartResourceAssetsCheck();  // under way: ignored
    expected = 1;
    RunCensus();
    ASSERT_EQ(Census::DataResourcesList().size(), 1u);
    const auto data = Census::DataResourcesList()[0];
    const auto assets = Census::AssetsResourcesList()[0];
    EXPECT_EQ(data.frameId, period);
    EXPECT_EQ(assets.frameId, period);
    EXPECT_EQ(data.texture.size, total);
    EXPECT_EQ(data.texture.count, static_cast<std::int32_t>(count));
    EXPECT_EQ(assets.texture.count, data.texture.count);
    EXPECT_EQ(data.mesh, (pa::PerfAnalyzerProtoData::ResourceCategory{}));       // types this engine lacks
    EXPECT_EQ(data.textAsset, (pa::PerfAnalyzerProtoData::ResourceCategory{}));  // the low level has no text step
    ASSERT_EQ(assets.texture.assets.size(), 20u);
    const auto names = Names(assets.texture.assets, "census-");
    const std::vector<std::string> top = {"census-24", "census-23", "census-22", "census-21",   "census-20",
                                          "census-19", "census-18", "census-17", "census-eq-a", "census-eq-b",
                                          "census-16", "census-15", "census-14", "census-13",   "census-12",
                                          "census-11", "census-10", "census-9",  "census-8",    "census-7"};
    EXPECT_EQ(names, top);
    EXPECT_EQ(Census::textureCount(), data.texture.count);
    EXPECT_EQ(Census::textureMemory(), static_cast<std::int32_t>(total / 1024));
    EXPECT_EQ(Census::meshMemory(), 0);

    pa::PerfAnalyzer::ALLReStart();  // a new report: no census, no maxima
    EXPECT_TRUE(Census::DataResourcesList().empty());
    EXPECT_EQ(Census::textureCount(), 0);
}

TEST_F(CensusTest, TheHighLevelAddsTextAssetsAndKeepsThirtyFromTheSecondCensus) {
    pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::HighLevel);
    StartOnMainThread();
    for (int i = 0; i < 35; ++i) {
        auto tex = std::make_shared<engine::Texture2D>(200 + i, 100);
        tex->setName("census-" + std::to_string(i));
        keep.push_back(tex);
    }
    keep.push_back(engine::TextAsset::FromBytes("census-text-30000", std::vector<std::uint8_t>(30000)));
    keep.push_back(engine::TextAsset::FromBytes("census-text-30001", std::vector<std::uint8_t>(30001)));
    const std::int64_t textTotal = EngineTotal(engine::LoadedAssetType::TextAsset);

    for (std::size_t round = 1; round <= 2; ++round) {
        const double begun = t;
        pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
        expected = round;
        RunCensus();
        EXPECT_GE(t - begun, 3.5);  // eight steps 0.5 s apart
    }
    const auto lists = Census::AssetsResourcesList();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].texture.assets.size(), 20u);  // its lists were made before the level was known
    EXPECT_EQ(lists[1].texture.assets.size(), 30u);
    EXPECT_EQ(Names(lists[1].textAsset.assets, "census-text"), (std::vector<std::string>{"census-text-30001"}));
    EXPECT_EQ(Census::DataResourcesList()[1].textAsset.size, textTotal);
    EXPECT_GE(lists[0].textAsset.count, 2);

    // Back to the low level: seven steps again.
    pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::LowLevel);
    pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
    expected = 3;
    RunCensus();
    EXPECT_EQ(Census::DataResourcesList()[2].textAsset, (pa::PerfAnalyzerProtoData::ResourceCategory{}));
}

TEST_F(CensusTest, TheConsolesCloseEndsCensusesForTheRun) {
    StartOnMainThread();
    pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
    FrameAt(t += 0.5);
    Msg::ClosePerfanalyzerUI::Send();  // the census under way still ends
    expected = 1;
    RunCensus();
    EXPECT_EQ(Census::DataResourcesList().size(), 1u);
    pa::PerfAnalyzerAgent::StartResourceAssetsCheck();
    for (int i = 0; i < 10; ++i) FrameAt(t += 0.5);
    EXPECT_EQ(Census::DataResourcesList().size(), 1u);
}

TEST(LoadedAssetsTest, AssetsAreListedWhileTheyLive) {
    const auto before = engine::LoadedAssets::Count(engine::LoadedAssetType::Texture);
    {
        auto tex = std::make_shared<engine::Texture2D>(10, 20);
        tex->setName("listed");
        const auto all = engine::LoadedAssets::FindObjectsOfType(engine::LoadedAssetType::Texture);
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().name, "listed");
        EXPECT_EQ(all.back().instanceId, tex->GetInstanceID());
        EXPECT_EQ(all.back().size, 800);
        EXPECT_TRUE(engine::LoadedAssets::FindObjectsOfType(engine::LoadedAssetType::Mesh).empty());
    }
    EXPECT_EQ(engine::LoadedAssets::Count(engine::LoadedAssetType::Texture), before);
}

}  // namespace
}  // namespace perftest
