#include "UI/Canvas.h"

#include "GameObject.h"
#include "Screen.h"
#include "UI/CanvasScaler.h"
#include "UI/RectTransform.h"
#include "UI/UiJson.h"
#include "UI/UiSystem.h"
#include "Utf.h"

namespace engine {

Canvas::Canvas() = default;

float Canvas::scaleFactor() const {
    auto go = gameObject();
    if (go) {
        if (auto s = go->GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled() && isRootCanvas())
            return s->ComputeScaleFactor();
    }
    return scaleFactor_;
}

bool Canvas::isRootCanvas() const {
    auto go = gameObject();
    if (!go) return true;
    for (auto t = go->transform()->parent(); t; t = t->parent()) {
        auto owner = t->gameObject();
        if (!owner) break;
        if (auto c = owner->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    auto go = gameObject();
    if (!go) return root;
    for (auto t = go->transform()->parent(); t; t = t->parent()) {
        auto owner = t->gameObject();
        if (!owner) break;
        if (auto c = owner->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c.get();
    }
    return root;
}

int Canvas::effectiveSortingOrder() {
    if (isRootCanvas() || overrideSorting_) return sortingOrder_;
    auto go = gameObject();
    for (auto t = go->transform()->parent(); t; t = t->parent()) {
        auto owner = t->gameObject();
        if (!owner) break;
        if (auto c = owner->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c->effectiveSortingOrder();
    }
    return sortingOrder_;
}

Rect Canvas::pixelRect() const {
    auto rt = ComponentPointerCast<RectTransform>(transform());
    if (!rt) return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    auto c = rt->GetWorldCorners();
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

void Canvas::UpdateRootRect() {
    if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    auto rt = ComponentPointerCast<RectTransform>(transform());
    if (!rt) return;
    float scale = scaleFactor();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    Vector2 size(w / scale, h / scale);
    if (rt->anchorMin() != Vector2::zero() || rt->anchorMax() != Vector2::zero()) {
        rt->setAnchorMin(Vector2::zero());
        rt->setAnchorMax(Vector2::zero());
    }
    if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->setPivot({0.5f, 0.5f});
    if (rt->sizeDelta().x != size.x || rt->sizeDelta().y != size.y) rt->setSizeDelta(size);
    Vector3 scale3(scale, scale, 1.0f);
    if (rt->localScale().x != scale3.x || rt->localScale().y != scale3.y || rt->localScale().z != 1.0f)
        rt->setLocalScale(scale3);
    if (rt->localRotation() != Quaternion::identity()) rt->setLocalRotation(Quaternion::identity());
    Vector3 center(w / 2.0f, h / 2.0f, 0.0f);
    Vector3 lp = rt->localPosition();
    if (lp.x != center.x || lp.y != center.y || lp.z != center.z) rt->setLocalPosition(center);
}

void Canvas::ForceUpdateCanvases() { UiSystem::UpdateCanvases(); }

void Canvas::OnEnable() {
    UiSystem::EnsureInstalled();
    UpdateRootRect();
}

std::optional<Canvas::RenderMode> Canvas::RenderModeFromName(std::string_view name) {
    if (runtime::EqualsIgnoreCaseAscii(name, "ScreenSpaceOverlay")) return RenderMode::ScreenSpaceOverlay;
    if (runtime::EqualsIgnoreCaseAscii(name, "ScreenSpaceCamera")) return RenderMode::ScreenSpaceCamera;
    if (runtime::EqualsIgnoreCaseAscii(name, "WorldSpace")) return RenderMode::WorldSpace;
    return std::nullopt;
}

void Canvas::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::ReadEnum(fields, "renderMode", renderMode_, RenderModeFromName);
    UiJson::Read(fields, "sortingOrder", sortingOrder_);
    UiJson::Read(fields, "overrideSorting", overrideSorting_);
    float s = scaleFactor_;
    UiJson::Read(fields, "scaleFactor", s);
    setScaleFactor(s);
}

}  // namespace engine
