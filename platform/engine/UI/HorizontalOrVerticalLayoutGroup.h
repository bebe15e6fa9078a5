#pragma once

#include "UI/LayoutGroup.h"

namespace engine {

// Places the children in a row or a column, `spacing` apart. With childControlWidth/Height the
// group sets the children's sizes from their layout sizes (min, preferred, then flexible shares
// of what is left; childForceExpand makes every child flexible); otherwise it only positions them
// and keeps their sizes. Across the axis each child is aligned by childAlignment.
// Template fields: spacing, childControlWidth, childControlHeight, childForceExpandWidth,
// childForceExpandHeight (and those of LayoutGroup).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float v) { Assign(spacing_, v); }
    bool childControlWidth() const { return childControlWidth_; }
    void setChildControlWidth(bool v) { Assign(childControlWidth_, v); }
    bool childControlHeight() const { return childControlHeight_; }
    void setChildControlHeight(bool v) { Assign(childControlHeight_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void setChildForceExpandWidth(bool v) { Assign(childForceExpandWidth_, v); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void setChildForceExpandHeight(bool v) { Assign(childForceExpandHeight_, v); }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform& child, int axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible) const;
    float spacing_ = 0.0f;
    bool childControlWidth_ = false;
    bool childControlHeight_ = false;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
};

}  // namespace engine
