// The console's chart widget, on a small chart template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConsoleFixture.h"
#include "JsonUtil.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawRulerBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawTitleBox.h"
#include "UI/Image.h"

namespace perftest {
namespace {

using pa::DrawChart;

// A chart of `width` x 100 with two points per column and `levels` ruler steps.
std::string ChartTemplate(int width, int levels) {
    // The two numbers are spliced in unquoted, so they arrive as JSON numbers. Each "$ref" is a
    // path from the chart's root, which means that renaming a child also means changing its path.
    // Column, Rule and Title are the originals that the chart repeats.
    return R"({"name": "Chart", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas"}, {"type": "DrawChart", "fields": {
        "drawWidth": )" +
           std::to_string(width) + R"(, "drawHeight": 100, "rulerMaxLevel": )" + std::to_string(levels) + R"(,
        "rulerBox": {"$ref": "Rulers/Rule", "component": "DrawRulerBox"},
        "chartBox": {"$ref": "Columns/Column", "component": "DrawChartBox"},
        "titleBox": {"$ref": "Titles/Title", "component": "DrawTitleBox"}}}],
      "children": [
        {"name": "Columns", "transform": {"type": "RectTransform"}, "children": [
          {"name": "Column", "transform": {"type": "RectTransform"}, "components": [
            {"type": "Image"},
            {"type": "DrawChartBox", "fields": {"points": [{"$ref": "Columns/Column/P0", "component": "Image"},
                                                           {"$ref": "Columns/Column/P1", "component": "Image"}]}}],
           "children": [{"name": "P0", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
                        {"name": "P1", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}]},
        {"name": "Rulers", "transform": {"type": "RectTransform"}, "children": [
          {"name": "Rule", "transform": {"type": "RectTransform"}, "components": [
            {"type": "DrawRulerBox", "fields": {"txtRule": {"$ref": "Rulers/Rule/Text", "component": "Text"}}}],
           "children": [{"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]}]},
        {"name": "Titles", "transform": {"type": "RectTransform"}, "children": [
          {"name": "Title", "transform": {"type": "RectTransform"}, "components": [
            {"type": "DrawTitleBox", "fields": {"txtTitle": {"$ref": "Titles/Title/Text", "component": "Text"},
                                                "titleImg": {"$ref": "Titles/Title/Mark", "component": "Image"}}}],
           "children": [{"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
                        {"name": "Mark", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}]}]})";
}

class DrawChartTest : public ConsoleTest {
protected:
    // Builds a chart in two steps, template then instance, and passes both steps' error text to
    // the test output. EXPECT is used because ASSERT cannot return from a function with a result.
    // After a failure the caller therefore gets null, which the tests dereference without a check.
    std::shared_ptr<DrawChart> MakeChart(int width, int levels = 10) {
        auto json = runtime::ParseJson(ChartTemplate(width, levels));
        std::string error;
        auto tpl = engine::Template::Create("Test/Chart", *json, nullptr, &error);
        EXPECT_TRUE(tpl) << error;
        auto root = tpl ? engine::Template::Instantiate(tpl, engine::InstantiateParams{}, &error) : nullptr;
        EXPECT_TRUE(root) << error;
        return root ? root->GetComponent<DrawChart>() : nullptr;
    }
    // Reads the labels in list order, which runs from the bottom of the scale to the top: back()
    // is the top value and index 0 is the zero line.
    static std::vector<int> Labels(const DrawChart& chart) {
        std::vector<int> out;
        for (const auto& label : chart.rulerBoxList()) out.push_back(label->nowValue());
        return out;
    }
    static const engine::Color kGreen;
};
const engine::Color DrawChartTest::kGreen{0.0f, 1.0f, 0.0f, 1.0f};

TEST_F(DrawChartTest, ColumnsFollowTheWidthAndStandFromTheRightEdge) {
    struct Case {
        int width;
        int columns;
    };
    // Widths 93 and 92 sit on either side of a step: one unit less costs a whole column, so 93
    // gives 2 and 92 gives 1. Column 0 is the rightmost, and its x is measured from the centre:
    // for width 1000 it is 500 - 11.9 = 488.1. The template column stays inactive and is not
    // counted in the pool.
    for (const Case c : {Case{1000, 40}, Case{120, 3}, Case{93, 2}, Case{92, 1}}) {
        auto chart = MakeChart(c.width);
        chart->Init();
        ASSERT_EQ(chart->GetMaxCount(), c.columns) << c.width;
        EXPECT_FLOAT_EQ(chart->chartBoxList()[0]->transform()->localPosition().x, c.width * 0.5f - 11.9f);
        EXPECT_EQ(chart->pool().Count(), static_cast<std::size_t>(c.columns));
        EXPECT_FALSE(chart->chartBox->gameObject()->activeSelf());
    }
}

TEST_F(DrawChartTest, ValuesScrollLeftAndASeriesHoldsOneFewerThanTheColumns) {
    auto chart = MakeChart(120);  // 3 columns
    chart->SetTitle({{"FPS", kGreen, std::nullopt}});
    // Heights run from -50 to 50 around the centre of the 100-high chart, as value / top * 100 -
    // 50. On the starting top of 60, 30 gives 0. The top then drops to 30, so 15 gives 0 again
    // while the older 30, now one column to the left, is redrawn at 50.
    chart->RenderValue(0, 30.0f, kGreen);
    // The first value: the right column on the scale 0..60, the others hidden.
    EXPECT_FLOAT_EQ(chart->chartBoxList()[0]->PointHeight(0), 0.0f);
    EXPECT_FLOAT_EQ(chart->chartBoxList()[1]->PointAlpha(0), 0.0f);
    EXPECT_EQ(Labels(*chart).back(), 30);  // relabelled for the new top at once
    chart->RenderValue(0, 15.0f, kGreen);  // drawn on the top 30
    EXPECT_FLOAT_EQ(chart->chartBoxList()[0]->PointHeight(0), 0.0f);
    EXPECT_FLOAT_EQ(chart->chartBoxList()[1]->PointHeight(0), 50.0f);
    chart->RenderValue(0, 10.0f, kGreen);
    // With 3 columns a series keeps 2 values. Adding 10 pushes out the oldest, 30, and leaves 15
    // at the front and 10 at the back.
    ASSERT_EQ(chart->dataLists()[0].size(), 2u);
    EXPECT_FLOAT_EQ(chart->dataLists()[0].front()->value, 15.0f);
    EXPECT_FLOAT_EQ(chart->chartBoxList()[2]->PointAlpha(0), 0.0f);  // the leftmost never shows
}

TEST_F(DrawChartTest, ZerosSitOnTheCentreLineAndValuesAboveTheScaleAreClampedToTheTop) {
    auto chart = MakeChart(120);
    chart->SetTitle({{"FPS", kGreen, std::nullopt}});
    chart->RenderValue(0, 0.0f, kGreen);
    // After the first zero the largest value, and with it the top of the scale, is 0. The second
    // zero is then drawn against a top of 0, where a plain division would give NaN, and the point
    // must still land on the centre line.
    chart->RenderValue(0, 0.0f, kGreen);
    EXPECT_FLOAT_EQ(chart->maxValue, 0.0f);
    EXPECT_FLOAT_EQ(chart->chartBoxList()[0]->PointHeight(0), 0.0f);
    const std::vector<int> zeros = Labels(*chart);
    for (std::size_t i = 0; i < zeros.size(); i += 2) EXPECT_EQ(zeros[i], 0) << i;  // the shown labels

    chart->ResetChartList();
    // Set by hand after the reset so that the next value meets a known scale of 60 and exceeds it.
    // The value 90.7 is still above the whole-number top of 90, so its height is held at 50 and
    // does not leave the chart.
    chart->maxValue = 60.0f;
    chart->RenderValue(0, 90.7f, kGreen);  // the top becomes 90 before drawing
    EXPECT_FLOAT_EQ(chart->chartBoxList()[0]->PointHeight(0), 50.0f);
    // The next scale is the largest value on screen.
    const std::vector<int> labels = Labels(*chart);
    // Labels are rounded up: two of ten steps of 90.7 is 18.14, shown as 19, and the top is shown
    // as 91. Label 1 is hidden while 2 and 10 are shown.
    EXPECT_EQ(labels[2], 19);
    EXPECT_EQ(labels[10], 91);
    EXPECT_TRUE(chart->rulerBoxList()[1]->isHide());
    EXPECT_FALSE(chart->rulerBoxList()[2]->isHide());
    EXPECT_FALSE(chart->rulerBoxList()[10]->isHide());
}

TEST_F(DrawChartTest, IndexesWithoutALegendOrASeriesAreLoggedAndStoreNothing) {
    auto chart = MakeChart(120);
    chart->SetTitle({{"In", kGreen, std::nullopt}});
    // The column has two points, so series 1 exists although only legend 0 was set. SetValue needs
    // the legend and logs its absence, while RenderValue is given a colour and fails only where
    // there is no series, at index 2. The two cases have different messages, and series 1 stays
    // empty.
    chart->SetValue(1, 5.0f);
    EXPECT_TRUE(logs.Contains("缺少该标签 index 1", engine::LogType::Error));
    chart->RenderValue(2, 5.0f, kGreen);
    EXPECT_TRUE(logs.Contains("缺少该坐标 index 2", engine::LogType::Error));
    EXPECT_TRUE(chart->dataLists()[1].empty());
}

TEST_F(DrawChartTest, AShorterLegendKeepsTheSurplusEntriesHiddenForReuse) {
    auto chart = MakeChart(120);
    // The history of 1, 2, 3, 4 is cut to what 3 columns can hold, the newest two, leaving 3 and
    // 4. The second legend starts without a history.
    chart->SetTitle({{"A", kGreen, std::vector<int>{1, 2, 3, 4}}, {"B", kGreen, std::nullopt}});
    EXPECT_EQ(chart->dataLists()[0].size(), 2u);  // the last columns - 1 of the history
    EXPECT_FLOAT_EQ(chart->dataLists()[0].back()->value, 4.0f);
    chart->SetTitle({{"C", kGreen, std::nullopt}});
    ASSERT_EQ(chart->titleBoxList().size(), 2u);
    EXPECT_TRUE(chart->titleBoxList()[0]->gameObject()->activeSelf());
    EXPECT_FALSE(chart->titleBoxList()[1]->gameObject()->activeSelf());
    // Clear drops the initialised state, so Init has to run again before the columns are back. The
    // second Init must give the same 3 columns as the first, neither adding to old ones nor
    // keeping none.
    chart->Clear();
    EXPECT_FALSE(chart->isInit());
    chart->Init();
    EXPECT_EQ(chart->GetMaxCount(), 3);
}

TEST_F(DrawChartTest, ARulerWithoutStepsCountsAsOneStep) {
    // Zero levels would leave no step to divide the scale by, so the chart uses one. A ruler has
    // one label more than it has steps, here the zero line and the top, 42.
    auto chart = MakeChart(120, 0);
    chart->SetTitle({{"A", kGreen, std::nullopt}});
    chart->RenderValue(0, 42.0f, kGreen);
    EXPECT_EQ(chart->RulerLevel(), 1);
    EXPECT_EQ(Labels(*chart), (std::vector<int>{0, 42}));
}

}  // namespace
}  // namespace perftest
