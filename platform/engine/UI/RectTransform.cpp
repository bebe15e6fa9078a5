#include "UI/RectTransform.h"

#include "GameObject.h"
#include "SceneRevision.h"
#include "UI/UiJson.h"

namespace engine {

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

Rect RectTransform::parentRect() const {
    auto p = ComponentPointerCast<RectTransform>(parent());
    return p ? p->rect() : Rect();
}

Rect RectTransform::rect() const {
    Rect pr = parentRect();
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::anchorReference() const {
    Rect pr = parentRect();
    Vector2 t = Lerp(anchorMin_, anchorMax_, pivot_);
    return {pr.x + pr.width * t.x, pr.y + pr.height * t.y};
}

void RectTransform::apply() {
    Vector2 ref = anchorReference();
    Vector3 lp = localPosition();
    Vector3 next(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z);
    if (next.x != lp.x || next.y != lp.y) {
        applying_ = true;
        setLocalPosition(next);
        applying_ = false;
    }
}

void RectTransform::applyChildren() {
    // Applying moves rectangles only; a copy of the list keeps the walk safe all the same.
    const std::vector<std::shared_ptr<GameObject>> kids = childObjects();
    for (const auto& child : kids) {
        if (auto* r = ComponentCast<RectTransform>(child->transform().get())) {
            r->apply();
            r->applyChildren();
        }
    }
}

void RectTransform::ForceUpdateRectTransforms() {
    apply();
    applyChildren();
}

void RectTransform::OnLocalChanged() {
    if (applying_) return;
    Vector2 ref = anchorReference();
    anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
}

void RectTransform::OnParentChanged() {
    apply();
    applyChildren();
}

void RectTransform::OnChildrenChanged() { applyChildren(); }

void RectTransform::countChange(const Layout& before) const {
    auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
    const Layout now = layout();
    if (!same(before.anchorMin, now.anchorMin) || !same(before.anchorMax, now.anchorMax) ||
        !same(before.pivot, now.pivot) || !same(before.anchoredPosition, now.anchoredPosition) ||
        !same(before.sizeDelta, now.sizeDelta)) {
        SceneRevision::Bump();
    }
}

void RectTransform::setAnchorMin(Vector2 v) {
    const Layout before = layout();
    anchorMin_ = v;
    ForceUpdateRectTransforms();
    countChange(before);
}

void RectTransform::setAnchorMax(Vector2 v) {
    const Layout before = layout();
    anchorMax_ = v;
    ForceUpdateRectTransforms();
    countChange(before);
}

void RectTransform::setPivot(Vector2 v) {
    const Layout before = layout();
    pivot_ = v;
    ForceUpdateRectTransforms();
    countChange(before);
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    const Layout before = layout();
    anchoredPosition_ = v;
    apply();
    countChange(before);
}

void RectTransform::setAnchoredPosition3D(const Vector3& v) {
    const Layout before = layout();
    anchoredPosition_ = {v.x, v.y};
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        applying_ = true;
        setLocalPosition({lp.x, lp.y, v.z});
        applying_ = false;
    }
    apply();
    countChange(before);
}

void RectTransform::setSizeDelta(Vector2 v) {
    const Layout before = layout();
    sizeDelta_ = v;
    ForceUpdateRectTransforms();
    countChange(before);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::setOffsetMin(Vector2 v) {
    const Layout before = layout();
    Vector2 offset = v - (anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_));
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    ForceUpdateRectTransforms();
    countChange(before);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::setOffsetMax(Vector2 v) {
    const Layout before = layout();
    Vector2 offset = v - (anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_));
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    ForceUpdateRectTransforms();
    countChange(before);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& p : c) p = TransformPoint(p);
    return c;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Rect pr = parentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Layout before = layout();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchorValue;
    anchorMax_[axis] = anchorValue;
    sizeDelta_[axis] = size;
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    ForceUpdateRectTransforms();
    countChange(before);
}

void RectTransform::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::Read(fields, "anchorMin", anchorMin_);
    UiJson::Read(fields, "anchorMax", anchorMax_);
    UiJson::Read(fields, "pivot", pivot_);
    UiJson::Read(fields, "sizeDelta", sizeDelta_);
    UiJson::Read(fields, "anchoredPosition", anchoredPosition_);
    SceneRevision::Bump();
    ForceUpdateRectTransforms();
    Vector2 v;
    if (UiJson::Has(fields, "offsetMin")) {
        UiJson::Read(fields, "offsetMin", v);
        setOffsetMin(v);
    }
    if (UiJson::Has(fields, "offsetMax")) {
        UiJson::Read(fields, "offsetMax", v);
        setOffsetMax(v);
    }
}

}  // namespace engine
