#pragma once

#include <array>

#include "Content/ISerializableComponent.h"
#include "Rect.h"
#include "Transform.h"
#include "Vector2.h"
#include "Vector3.h"

namespace engine {

// The transform of UI objects: a rectangle placed relative to the parent's rectangle.
// Anchors (fractions of the parent's rectangle) give a reference area; the rectangle's size is
// that area's size plus sizeDelta, and its pivot sits at anchoredPosition from the anchors'
// reference point (the anchors interpolated by the pivot). anchoredPosition is the stored value:
// when the parent's rectangle changes, localPosition follows; setting localPosition (or the world
// position) updates anchoredPosition. Under a parent without a rectangle the reference is the
// parent's origin. Units are pixels of the canvas; world space is screen pixels for overlay
// canvases. Template fields: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
// offsetMin, offsetMax. Main thread only.
class RectTransform : public Transform, public ISerializableComponent {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void setAnchoredPosition3D(const Vector3& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // In local space, relative to the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends to the edge and places the rectangle `inset` from it with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The parent's rectangle (zero size without a RectTransform parent).
    Rect parentRect() const;
    // Re-applies anchoredPosition to localPosition for this rectangle and all below it.
    void ForceUpdateRectTransforms();

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnParentChanged() override;
    void OnChildrenChanged() override;
    void OnLocalChanged() override;

private:
    Vector2 anchorReference() const;
    void apply();          // anchoredPosition -> localPosition
    void applyChildren();  // this rectangle changed: children follow
    // Counts a change of the anchors, pivot, position or size against the values before it.
    struct Layout {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Layout layout() const { return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_}; }
    void countChange(const Layout& before) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    bool applying_ = false;
};

}  // namespace engine
