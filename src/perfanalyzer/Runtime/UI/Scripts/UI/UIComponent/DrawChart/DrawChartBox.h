#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"
#include "UI/BaseEventData.h"
#include "Vector3.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace zantrel::perfanalyzer {

// One column of a chart: a point per series placed at the height of its value, and an optional
// selection mark. Template fields: points (images), checkBox (image). Main thread only.
class DrawChartBox final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::vector<std::shared_ptr<engine::Image>> points;
    std::shared_ptr<engine::Image> checkBox;

    void Init(int id, float height);
    void Clear();
    void InitCheckBox();
    void EnabledCheckBox(bool isTrue);
    void InitBtn();
    void OnClick(engine::BaseEventData& eventData);
    void AddClick(std::function<void(DrawChartBox&)> clickCallBack);
    int GetImgCount() const { return static_cast<int>(points.size()); }
    // Moves point `index` to the value's height on the scale minValue..maxValue (clamped).
    void SetValue(int index, float nowValue, float maxValue, float minValue, const engine::Color& color);
    // Every point transparent.
    void Hide();

    int ID() const { return id_; }
    bool IsCheckBoxShown() const;
    // The height of point `index` in the column (tests and the screen text).
    float PointHeight(int index) const;
    float PointAlpha(int index) const;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

private:
    std::shared_ptr<engine::GameObject> checkBoxObj_;
    std::vector<std::shared_ptr<engine::Transform>> pointTrans_;
    engine::Vector3 point_{0.0f, 0.0f, 0.0f};
    std::function<void(DrawChartBox&)> onClick_;
    float drawHeight_ = 200.0f;
    bool isInitBtn_ = false;
    int id_ = 0;
};

}  // namespace zantrel::perfanalyzer
