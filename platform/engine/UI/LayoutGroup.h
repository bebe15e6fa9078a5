#pragma once

#include <memory>
#include <vector>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "SceneRevision.h"
#include "UI/ILayoutElement.h"
#include "UI/ILayoutGroup.h"
#include "UI/RectOffset.h"
#include "UI/TextAnchor.h"
#include "Vector2.h"

namespace engine {

class RectTransform;

// Base of the layout groups: places the active children (those not ignoring layout) inside the
// padding, aligned by childAlignment when they do not fill the space, and reports the space they
// need as its own layout sizes. Template fields: padding, childAlignment.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup, public ISerializableComponent {
public:
    const RectOffset& padding() const { return padding_; }
    void setPadding(const RectOffset& p) { Assign(padding_, p); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a) { Assign(childAlignment_, a); }

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    // The setters of layout settings: a change counts as a change of the scene (SceneRevision),
    // so the UI step lays the tree out again.
    template <class T>
    static void Assign(T& field, const T& value) {
        const bool changed = Differs(field, value);
        field = value;
        if (changed) SceneRevision::Bump();
    }
    template <class T>
    static bool Differs(const T& a, const T& b) {
        return !(a == b);
    }
    // Exactly: Vector2's == allows a small distance.
    static bool Differs(Vector2 a, Vector2 b) { return a.x != b.x || a.y != b.y; }
    std::shared_ptr<RectTransform> rectTransform() const;
    const std::vector<std::shared_ptr<RectTransform>>& rectChildren() const { return rectChildren_; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    // The offset at which content of the given size starts on the axis.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<std::shared_ptr<RectTransform>> rectChildren_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
