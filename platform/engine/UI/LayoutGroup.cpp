#include "UI/LayoutGroup.h"

#include "GameObject.h"
#include "UI/ILayoutIgnorer.h"
#include "UI/RectTransform.h"
#include "UI/UiJson.h"

namespace engine {

std::shared_ptr<RectTransform> LayoutGroup::rectTransform() const {
    return ComponentPointerCast<RectTransform>(transform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    auto rt = rectTransform();
    if (!rt) return;
    for (const auto& child : rt->children()) {
        auto go = child->gameObject();
        if (!go || !go->activeInHierarchy()) continue;
        auto r = ComponentPointerCast<RectTransform>(child);
        if (!r) continue;
        bool ignore = false;
        for (const auto& c : go->components()) {
            auto* i = ComponentCast<ILayoutIgnorer>(c.get());
            auto* b = ComponentCast<Behaviour>(c.get());
            if (i && (!b || b->isActiveAndEnabled()) && i->ignoreLayout()) ignore = true;
        }
        if (!ignore) rectChildren_.push_back(r);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFraction(childAlignment_);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    auto rt = rectTransform();
    float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0.0f;
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    float size = axis == 0 ? child.rect().width : child.rect().height;
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::Deserialize(const runtime::Json& f, TemplateContext&) {
    UiJson::Read(f, "padding", padding_);
    UiJson::ReadEnum(f, "childAlignment", childAlignment_, TextAnchorFromName);
}

}  // namespace engine
