#include "UI/Graphic.h"

#include "GameObject.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/RectTransformUtility.h"
#include "UI/UiJson.h"
#include "UI/UiSystem.h"

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::setColor(const Color& color) {
    if (color_ == color && color_.a == color.a) return;
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetRendererAlpha(float alpha) {
    rendererAlpha_ = alpha;
    SetVerticesDirty();
}

float Graphic::effectiveAlpha() const {
    auto go = gameObject();
    return color_.a * rendererAlpha_ * (go ? CanvasGroup::GroupAlpha(*go) : 1.0f);
}

std::shared_ptr<RectTransform> Graphic::rectTransform() const {
    return ComponentPointerCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    auto go = gameObject();
    if (!go) return nullptr;
    for (auto t = go->transform(); t; t = t->parent()) {
        auto owner = t->gameObject();
        if (!owner) break;
        if (auto c = owner->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c.get();
    }
    return nullptr;
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    if (!isActiveAndEnabled()) return false;
    auto rt = rectTransform();
    auto go = gameObject();
    if (!rt || !go || !canvas()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint)) return false;
    if (RectMask2D::IsClippedAt(*go, screenPoint)) return false;
    return CanvasGroup::GroupBlocksRaycasts(*go);
}

bool Graphic::Raycast(Vector2 screenPoint) const { return raycastTarget_ && ContainsScreenPoint(screenPoint); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    auto rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color c = color_;
    c.a *= rendererAlpha_;
    Color32 c32 = c;
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMax(), 0.0f}, c32, {0.0f, 1.0f}},
                        UIVertex{{r.xMax(), r.yMax(), 0.0f}, c32, {1.0f, 1.0f}},
                        UIVertex{{r.xMax(), r.yMin(), 0.0f}, c32, {1.0f, 0.0f}},
                        UIVertex{{r.xMin(), r.yMin(), 0.0f}, c32, {0.0f, 0.0f}}});
}

void Graphic::Rebuild() {
    VertexHelper vh;
    OnPopulateMesh(vh);
    mesh_ = vh.vertices();
    triangleCount_ = vh.currentIndexCount() / 3;
    verticesDirty_ = false;
    auto rt = rectTransform();
    builtSize_ = rt ? rt->rect().size() : Vector2{};
}

void Graphic::RebuildIfNeeded() {
    auto rt = rectTransform();
    Vector2 size = rt ? rt->rect().size() : Vector2{};
    if (verticesDirty_ || size.x != builtSize_.x || size.y != builtSize_.y) Rebuild();
}

void Graphic::OnEnable() {
    UiSystem::EnsureInstalled();
    SetAllDirty();
}

void Graphic::OnDisable() { SetAllDirty(); }

void Graphic::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::Read(fields, "color", color_);
    UiJson::Read(fields, "raycastTarget", raycastTarget_);
    SetAllDirty();
}

}  // namespace engine
