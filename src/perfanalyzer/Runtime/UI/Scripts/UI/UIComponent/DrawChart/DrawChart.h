#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"

namespace zantrel::perfanalyzer {

class DrawChartBox;
class DrawRulerBox;
class DrawTitleBox;

// The console's point chart: one column per analyzer period (the newest at the right edge), one
// point per series in each, a ruler of value labels and a legend. Values scroll right to left;
// their records are pooled. Template fields: drawWidth, drawHeight, rulerBox, chartBox, titleBox,
// rulerMaxLevel. Main thread only.
class DrawChart final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    struct TitleData {
        std::string titleName;
        engine::Color color;
        std::optional<std::vector<int>> values;
    };
    struct DataValue {
        float value = 0.0f;
        engine::Color color;
    };
    class DataPool {
    public:
        void Init(int count);
        std::shared_ptr<DataValue> Get();
        void Recycle(std::shared_ptr<DataValue> value);
        void Clear();
        std::size_t Count() const { return pool_.size(); }

    private:
        std::vector<std::shared_ptr<DataValue>> pool_;
    };

    int drawWidth = 0;
    int drawHeight = 0;
    std::shared_ptr<DrawRulerBox> rulerBox;
    std::shared_ptr<DrawChartBox> chartBox;
    std::shared_ptr<DrawTitleBox> titleBox;
    int rulerMaxLevel = 10;
    int ruleWidth = 45;
    int showLine = 1;
    float chartWidth = 23.8f;
    float maxValue = 60.0f;

    void Init();
    void Clear();
    void SetTitle(const std::vector<TitleData>& titleList);
    void ClearTitle();
    void SetEnabled(bool isTrue);
    void AddChartClick(std::function<void(DrawChartBox&)> onClick);
    void SetValue(int index, float value);
    void SetValue(int index, float value, const engine::Color& color);
    void RenderValue(int index, float value, const engine::Color& color);
    void SetValueList(int index, const std::vector<int>& values, const engine::Color& color);
    void ResetChartList();
    // The number of columns (0 before Init).
    int GetMaxCount() const { return static_cast<int>(chartBoxList_.size()); }
    void RenderRuleBoxValue();
    void RenderChearBoxValue();

    // floor((drawWidth - ruleWidth) / chartWidth).
    int ColumnCount() const;
    // The ruler's step count; a template value below 1 counts as 1 (the step divides by it).
    int RulerLevel() const { return rulerMaxLevel < 1 ? 1 : rulerMaxLevel; }

    bool isInit() const { return isInit_; }
    bool isEnabled() const { return isEnabled_; }
    const std::vector<std::deque<std::shared_ptr<DataValue>>>& dataLists() const { return dataLists_; }
    const std::vector<std::shared_ptr<DrawChartBox>>& chartBoxList() const { return chartBoxList_; }
    const std::vector<std::shared_ptr<DrawRulerBox>>& rulerBoxList() const { return rulerBoxList_; }
    const std::vector<std::shared_ptr<DrawTitleBox>>& titleBoxList() const { return titleBoxList_; }
    const DataPool& pool() const { return pool_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

private:
    void RenderChartBox();
    void RenderRuleBox();
    void ClearChartBox();
    void ClearRulerBox();
    std::shared_ptr<DataValue> NextRecord(std::deque<std::shared_ptr<DataValue>>& series, std::size_t length);

    std::vector<std::deque<std::shared_ptr<DataValue>>> dataLists_;
    std::size_t seriesSlots_ = 0;
    std::vector<std::shared_ptr<DrawRulerBox>> rulerBoxList_;
    std::vector<std::shared_ptr<DrawChartBox>> chartBoxList_;
    std::vector<std::shared_ptr<DrawTitleBox>> titleBoxList_;
    DataPool pool_;
    bool isEnabled_ = true;
    bool isInit_ = false;
};

}  // namespace zantrel::perfanalyzer
