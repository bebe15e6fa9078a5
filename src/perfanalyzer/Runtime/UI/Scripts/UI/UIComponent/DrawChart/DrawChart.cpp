/*
 * Builds a scrolling chart from copies of template objects and keeps one queue of records per
 * series, newest at the back. A new value is queued first; when the last series of the legend has
 * its value, the columns are redrawn from the queues and then the ruler. The column pass also
 * recomputes the maximum, so it must run before the ruler pass. SetTitle initialises the chart
 * itself, but the value setters need Init to have run, as there are no queues before it.
 */
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Content/Template.h"
#include "Debug.h"
#include "Format.h"
#include "GameObject.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawRulerBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawTitleBox.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Transform.h"

namespace zantrel::perfanalyzer {
namespace {

// A copy of a template object's behaviour, under the template's parent at scale one.
template <class T>
std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& original) {
    // A missing or destroyed template gives null, and the building loops stop at the first null
    // instead of storing it.
    if (!original || !engine::IsAlive(original->gameObject())) return nullptr;
    const auto object = original->gameObject();
    const auto copy = engine::Template::Copy(object, object->transform()->parent());
    if (!copy) return nullptr;
    copy->transform()->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    return copy->template GetComponent<T>();
}

void SetTemplateActive(const std::shared_ptr<engine::Component>& original, bool active) {
    if (original && engine::IsAlive(original->gameObject())) original->gameObject()->SetActive(active);
}

}  // namespace

// --- pool --------------------------------------------------------------------------------------

void DrawChart::DataPool::Init(int count) {
    for (int i = 0; i < count; ++i) pool_.push_back(std::make_shared<DataValue>());
}

std::shared_ptr<DrawChart::DataValue> DrawChart::DataPool::Get() {
    // Null entries are skipped and an empty pool allocates, so the caller gets a record in every
    // case. A recycled record still has its old value and colour, so both must be overwritten.
    while (!pool_.empty()) {
        auto value = std::move(pool_.back());
        pool_.pop_back();
        if (value) return value;
    }
    return std::make_shared<DataValue>();
}

void DrawChart::DataPool::Recycle(std::shared_ptr<DataValue> value) {
    if (value) pool_.push_back(std::move(value));
}

void DrawChart::DataPool::Clear() { pool_.clear(); }

// --- building ----------------------------------------------------------------------------------

int DrawChart::ColumnCount() const {
    // With drawWidth 500 and the default ruleWidth 45 and chartWidth 23.8, 455 / 23.8 is about
    // 19.1, giving 19 columns. A chart narrower than its ruler gives 0.
    const double columns = std::floor(static_cast<double>(drawWidth - ruleWidth) / static_cast<double>(chartWidth));
    return columns > 0.0 ? static_cast<int>(columns) : 0;
}

void DrawChart::Init() {
    if (isInit_) return;
    isInit_ = true;
    dataLists_.clear();
    // Read before the columns are built, because RenderChartBox creates one queue per slot. The
    // number of point images in the template thus limits how many series the chart accepts.
    seriesSlots_ = chartBox ? static_cast<std::size_t>(chartBox->GetImgCount()) : 0;
    RenderChartBox();
    RenderRuleBox();
}

void DrawChart::RenderChartBox() {
    const int columns = ColumnCount();
    pool_ = DataPool();
    pool_.Init(columns);
    chartBoxList_.clear();
    for (std::size_t i = 0; i < seriesSlots_; ++i) dataLists_.emplace_back();
    for (int id = 0; id < columns; ++id) {
        auto column = CopyOf(chartBox);
        if (!column) break;
        column->Init(id, static_cast<float>(drawHeight));
        // Places columns from the right edge leftwards: with drawWidth 500 and chartWidth 23.8,
        // column 0 is centred at 238.1 and column 1 at 214.3.
        column->transform()->setLocalPosition(engine::Vector3(
            static_cast<float>(drawWidth) * 0.5f - chartWidth * 0.5f - chartWidth * static_cast<float>(id), 0.0f,
            0.0f));
        chartBoxList_.push_back(std::move(column));
    }
    // Hidden only after copying, since nothing here activates the copies; SetTitle, by contrast,
    // switches on each entry it uses.
    SetTemplateActive(chartBox, false);
}

void DrawChart::RenderRuleBox() {
    rulerBoxList_.clear();
    const int level = RulerLevel();
    const int step = drawHeight / level;
    // One label more than there are steps, so both ends of the scale are marked: height 200 with
    // 10 levels puts 11 labels from -100 to 100, 20 apart.
    for (int i = 0; i <= level; ++i) {
        auto label = CopyOf(rulerBox);
        if (!label) break;
        label->transform()->setLocalPosition(
            engine::Vector3(0.0f, -static_cast<float>(drawHeight) * 0.5f + static_cast<float>(i * step), 0.0f));
        // Rounded up to a whole number: a maximum of 25 over 10 levels gives 7.5 at step 3, shown
        // as 8.
        label->SetValue(static_cast<int>(std::ceil(maxValue / static_cast<float>(level) * static_cast<float>(i))));
        // Hides every odd label except the top one, so 5 levels show steps 0, 2, 4 and 5. Hidden
        // labels stay in the list, which keeps list index and step number equal for
        // RenderRuleBoxValue.
        if (i % 2 == 1 && i != level) label->HideTxt();
        rulerBoxList_.push_back(std::move(label));
    }
    SetTemplateActive(rulerBox, false);
}

// --- legend ------------------------------------------------------------------------------------

void DrawChart::SetTitle(const std::vector<TitleData>& titleList) {
    Init();
    const int count = static_cast<int>(titleList.size());
    // Set before any values are loaded below, because SetValueList compares the series index with
    // it to decide when to redraw.
    showLine = count;
    const int existing = static_cast<int>(titleBoxList_.size());
    SetTemplateActive(titleBox, false);
    // Runs over the longer of the old and new legends. Going from 3 titles to 1 hides entries 1
    // and 2 but keeps them for reuse by a later, longer legend.
    for (int index = 0; index < std::max(existing, count); ++index) {
        if (index >= count) {
            SetTemplateActive(titleBoxList_[static_cast<std::size_t>(index)], false);
            continue;
        }
        std::shared_ptr<DrawTitleBox> entry;
        if (index < static_cast<int>(titleBoxList_.size())) {
            entry = titleBoxList_[static_cast<std::size_t>(index)];
        } else {
            entry = CopyOf(titleBox);
            if (!entry) break;
            titleBoxList_.push_back(entry);
        }
        SetTemplateActive(entry, true);
        // Centres the entries 200 apart: three titles land at -200, 0 and 200.
        entry->transform()->setLocalPosition(engine::Vector3(
            -static_cast<float>(count) * 200.0f * 0.5f + 100.0f + static_cast<float>(index) * 200.0f, 0.0f, 0.0f));
        const auto& title = titleList[static_cast<std::size_t>(index)];
        entry->SetInfo(title.titleName, title.color);
        if (title.values) SetValueList(index, *title.values, title.color);
    }
}

void DrawChart::ClearTitle() {
    for (const auto& entry : titleBoxList_)
        if (entry && engine::IsAlive(entry->gameObject())) engine::Object::Destroy(entry->gameObject());
    titleBoxList_.clear();
}

// --- values ------------------------------------------------------------------------------------

std::shared_ptr<DrawChart::DataValue> DrawChart::NextRecord(std::deque<std::shared_ptr<DataValue>>& series,
                                                            std::size_t length) {
    // With 19 columns, lengths 0 to 17 take a record from the pool and length 18 reuses the oldest
    // one, so a series fed by RenderValue levels off at 18 records.
    if (length + 1 < chartBoxList_.size() || series.empty()) return pool_.Get();
    auto oldest = std::move(series.front());
    series.pop_front();
    return oldest ? oldest : pool_.Get();
}

void DrawChart::SetValueList(int index, const std::vector<int>& values, const engine::Color& color) {
    // Also catches calls made before Init or after Clear, when there are no queues.
    if (index < 0 || index >= static_cast<int>(dataLists_.size())) {
        engine::Debug::LogError(runtime::Format("缺少该坐标 index {0}", index));
        return;
    }
    auto& series = dataLists_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float v = static_cast<float>(values[i]);
        if (v > maxValue) maxValue = v;
        auto record = NextRecord(series, i);
        record->value = v;
        record->color = color;
        series.push_back(std::move(record));
    }
    // With showLine 3, series 0 and 1 are only stored and series 2 triggers the redraw, so the
    // series should be fed in ascending order.
    if (index + 1 >= showLine) {
        RenderChearBoxValue();
        RenderRuleBoxValue();
    }
}

void DrawChart::SetValue(int index, float value) {
    if (index >= 0 && index < static_cast<int>(titleBoxList_.size())) {
        // This overload takes the colour from the legend entry, so SetTitle must have created one
        // for the index.
        RenderValue(index, value, titleBoxList_[static_cast<std::size_t>(index)]->UseColor());
        return;
    }
    engine::Debug::LogError(runtime::Format("缺少该标签 index {0}", index));
}

void DrawChart::SetValue(int index, float value, const engine::Color& color) { RenderValue(index, value, color); }

void DrawChart::RenderValue(int index, float value, const engine::Color& color) {
    if (index < 0 || index >= static_cast<int>(dataLists_.size())) {
        engine::Debug::LogError(runtime::Format("缺少该坐标 index {0}", index));
        return;
    }
    // The raised scale is rounded down: 72.6 gives 72, and the column then clamps the point to the
    // top.
    if (value > maxValue) maxValue = std::floor(value);
    auto& series = dataLists_[static_cast<std::size_t>(index)];
    auto record = NextRecord(series, series.size());
    record->value = value;
    record->color = color;
    series.push_back(std::move(record));
    if (index + 1 >= showLine) {
        RenderChearBoxValue();
        RenderRuleBoxValue();
    }
}

void DrawChart::RenderChearBoxValue() {
    // Values are still queued while the chart is disabled; SetEnabled(true) draws what has
    // gathered.
    if (!isEnabled_) return;
    // Collected separately so that all columns in this pass share one scale. Storing it at the end
    // lets the scale shrink once a peak has left the queues.
    float newMax = 0.0f;
    for (std::size_t c = 0; c < chartBoxList_.size(); ++c) {
        bool any = false;
        for (std::size_t s = 0; s < dataLists_.size(); ++s) {
            const auto& series = dataLists_[s];
            if (c >= series.size()) continue;
            // Counts back from the newest record: in a series of 5, column 0 reads record 4 and
            // column 4 reads record 0, while column 5 has nothing to read.
            const auto& record = series[series.size() - 1 - c];
            chartBoxList_[c]->SetValue(static_cast<int>(s), record->value, maxValue, 0.0f, record->color);
            newMax = std::max(newMax, record->value);
            any = true;
        }
        if (!any) chartBoxList_[c]->Hide();
    }
    maxValue = newMax;
}

void DrawChart::RenderRuleBoxValue() {
    if (!isEnabled_) return;
    const int level = RulerLevel();
    for (std::size_t i = 0; i < rulerBoxList_.size(); ++i) {
        // Must use the same formula as RenderRuleBox, with the list index as the step number.
        rulerBoxList_[i]->SetValue(
            static_cast<int>(std::ceil(maxValue / static_cast<float>(level) * static_cast<float>(i))));
    }
}

void DrawChart::SetEnabled(bool isTrue) {
    isEnabled_ = isTrue;
    if (!isTrue) return;
    RenderChearBoxValue();
    RenderRuleBoxValue();
}

void DrawChart::AddChartClick(std::function<void(DrawChartBox&)> onClick) {
    // Each existing column gets its own copy of the observer, so this has to follow Init; columns
    // built later do not receive it.
    for (const auto& column : chartBoxList_) column->AddClick(onClick);
}

void DrawChart::ResetChartList() {
    for (auto& series : dataLists_) {
        // Moving leaves null pointers in the queue, which the clear right after removes before
        // anything can read them.
        for (auto& record : series) pool_.Recycle(std::move(record));
        series.clear();
    }
    for (const auto& column : chartBoxList_) column->Hide();
    maxValue = 0.0f;
}

// --- tear-down ---------------------------------------------------------------------------------

void DrawChart::ClearChartBox() {
    for (const auto& column : chartBoxList_) {
        // Comes before the destruction because the column needs its object to remove its click
        // listener.
        column->Clear();
        if (engine::IsAlive(column->gameObject())) engine::Object::Destroy(column->gameObject());
    }
    chartBoxList_.clear();
}

void DrawChart::ClearRulerBox() {
    for (const auto& label : rulerBoxList_)
        if (engine::IsAlive(label->gameObject())) engine::Object::Destroy(label->gameObject());
    rulerBoxList_.clear();
}

void DrawChart::Clear() {
    if (!isInit_) return;
    ClearChartBox();
    ClearRulerBox();
    ClearTitle();
    dataLists_.clear();
    pool_.Clear();
    // Allows a later Init to build everything again from the templates, which are kept.
    isInit_ = false;
}

void DrawChart::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    // The sizes and templates have to be loaded before Init, which computes the columns and ruler
    // from them.
    engine::UiJson::Read(fields, "drawWidth", drawWidth);
    engine::UiJson::Read(fields, "drawHeight", drawHeight);
    ConsoleFields::Component(fields, "rulerBox", context, rulerBox);
    ConsoleFields::Component(fields, "chartBox", context, chartBox);
    ConsoleFields::Component(fields, "titleBox", context, titleBox);
    engine::UiJson::Read(fields, "rulerMaxLevel", rulerMaxLevel);
}

}  // namespace zantrel::perfanalyzer
