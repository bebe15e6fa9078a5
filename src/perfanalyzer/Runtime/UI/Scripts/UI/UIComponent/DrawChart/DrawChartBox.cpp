/*
 * Places and colours one chart column's points and passes clicks on the column to a single
 * observer. Init must come before SetValue, because it caches the transforms that SetValue moves.
 * Points are hidden by making them transparent, so setting a value with a visible colour is enough
 * to show them again.
 */
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GameObject.h"
#include "Runtime/UI/Scripts/Utils/ConsoleButtonUtil.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Transform.h"
#include "UI/Image.h"

namespace zantrel::perfanalyzer {

void DrawChartBox::Init(int id, float height) {
    id_ = id;
    drawHeight_ = height;
    pointTrans_.clear();
    for (const auto& image : points) {
        // A missing image still adds a null entry, keeping this list's indexes in step with
        // points.
        pointTrans_.push_back(image ? image->transform() : nullptr);
        // Keeps the point images from being pointer targets themselves; the click listener is on
        // the column's object.
        if (image) image->setRaycastTarget(false);
    }
    Hide();
    InitCheckBox();
}

void DrawChartBox::InitCheckBox() {
    if (!checkBox) return;
    checkBoxObj_ = checkBox->gameObject();
    checkBox->setRaycastTarget(false);
    EnabledCheckBox(false);
}

void DrawChartBox::EnabledCheckBox(bool isTrue) {
    // Skips the call when the mark is already in the wanted state.
    if (engine::IsAlive(checkBoxObj_) && checkBoxObj_->activeSelf() != isTrue) checkBoxObj_->SetActive(isTrue);
}

bool DrawChartBox::IsCheckBoxShown() const { return engine::IsAlive(checkBoxObj_) && checkBoxObj_->activeSelf(); }

void DrawChartBox::InitBtn() {
    if (isInitBtn_) return;
    isInitBtn_ = true;
    std::weak_ptr<DrawChartBox> weak = std::static_pointer_cast<DrawChartBox>(shared_from_this());
    ConsoleButtonUtil::AddTriggerListener(gameObject(), engine::EventTriggerType::PointerClick,
                                          [weak](engine::BaseEventData& data) {
                                              if (auto self = weak.lock()) self->OnClick(data);
                                          });
}

void DrawChartBox::OnClick(engine::BaseEventData&) {
    // The observer receives the column itself, so one function can serve all columns and tell them
    // apart by ID.
    if (auto callBack = onClick_) callBack(*this);
}

void DrawChartBox::AddClick(std::function<void(DrawChartBox&)> clickCallBack) {
    InitBtn();
    onClick_ = std::move(clickCallBack);
}

void DrawChartBox::SetValue(int index, float nowValue, float maxValue, float minValue, const engine::Color& color) {
    if (index < 0 || index >= static_cast<int>(points.size()) || !points[index]) return;
    // Avoids dividing by a zero range, as when every charted value is 0; the point then sits at
    // the column's middle.
    if (std::fabs(minValue - maxValue) < 0.00001f) {
        point_ = engine::Vector3(0.0f, 0.0f, 0.0f);
    } else {
        // Height 200 and scale 0 to 60 put 45 at (1 - 15 / 60) * 200 - 100 = 50, measured from the
        // middle. std::clamp requires minValue not to exceed maxValue.
        const float clamped = std::clamp(nowValue, minValue, maxValue);
        point_ = engine::Vector3(
            0.0f, (1.0f - (maxValue - clamped) / (maxValue - minValue)) * drawHeight_ - drawHeight_ * 0.5f, 0.0f);
    }
    if (const auto& t = pointTrans_.at(static_cast<std::size_t>(index))) t->setLocalPosition(point_);
    const engine::Color current = points[index]->color();
    const float dr = current.r - color.r, dg = current.g - color.g, db = current.b - color.b, da = current.a - color.a;
    // Sets the colour only when it differs noticeably. Alpha is part of the comparison, so a
    // hidden point whose red, green and blue already match is still made visible.
    if (dr * dr + dg * dg + db * db + da * da >= 0.0000000001f) points[index]->setColor(color);
}

void DrawChartBox::Hide() {
    for (const auto& image : points) {
        if (!image) continue;
        engine::Color c = image->color();
        // Only alpha changes; position and the other channels stay as they were.
        c.a = 0.0f;
        image->setColor(c);
    }
}

float DrawChartBox::PointHeight(int index) const {
    // A bad index or missing point reads as 0, which is also the height of a point at the middle.
    if (index < 0 || index >= static_cast<int>(pointTrans_.size()) || !pointTrans_[index]) return 0.0f;
    return pointTrans_[index]->localPosition().y;
}

float DrawChartBox::PointAlpha(int index) const {
    if (index < 0 || index >= static_cast<int>(points.size()) || !points[index]) return 0.0f;
    return points[index]->color().a;
}

void DrawChartBox::Clear() {
    // The listener is removed only if InitBtn added one.
    if (isInitBtn_) ConsoleButtonUtil::RemoveTriggerListener(gameObject());
    checkBoxObj_.reset();
    onClick_ = nullptr;
}

void DrawChartBox::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::ComponentList(fields, "points", context, points);
    ConsoleFields::Component(fields, "checkBox", context, checkBox);
}

}  // namespace zantrel::perfanalyzer
