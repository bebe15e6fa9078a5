#include "UI/Image.h"

#include <algorithm>

#include "Content/TemplateContext.h"
#include "UI/RectTransform.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

void Image::setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::setOverrideSprite(std::shared_ptr<Sprite> sprite) {
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::setType(Type t) {
    type_ = t;
    SetVerticesDirty();
}

void Image::setFillMethod(FillMethod m) {
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    SetVerticesDirty();
}

namespace {

template <class T>
bool Assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void Image::setFillClockwise(bool value) {
    if (Assign(fillClockwise_, value)) SetVerticesDirty();
}

void Image::setFillOrigin(int value) {
    if (Assign(fillOrigin_, value)) SetVerticesDirty();
}

void Image::setFillCenter(bool value) {
    if (Assign(fillCenter_, value)) SetVerticesDirty();
}

void Image::setPreserveAspect(bool value) {
    if (Assign(preserveAspect_, value)) SetVerticesDirty();
}

void Image::setAlphaHitTestMinimumThreshold(float value) {
    if (Assign(alphaHitTestMinimumThreshold_, value)) SceneRevision::Bump();
}

float Image::preferredWidth() const {
    const auto& s = overrideSprite();
    return s ? s->rect().width : 0.0f;
}

float Image::preferredHeight() const {
    const auto& s = overrideSprite();
    return s ? s->rect().height : 0.0f;
}

void Image::SetNativeSize() {
    auto rt = rectTransform();
    const auto& s = overrideSprite();
    if (!rt || !s) return;
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta(s->rect().size());
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Graphic::OnPopulateMesh(vh);
    if (type_ != Type::Filled || vh.currentVertCount() != 4) return;
    if (fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) return;
    UIVertex v[4];
    for (int i = 0; i < 4; ++i) vh.PopulateUIVertex(v[i], i);
    // Quad order: top-left, top-right, bottom-right, bottom-left.
    if (fillMethod_ == FillMethod::Horizontal) {
        float x0 = v[0].position.x, x1 = v[1].position.x;
        float cut = fillOrigin_ == 1 ? x1 - (x1 - x0) * fillAmount_ : x0 + (x1 - x0) * fillAmount_;
        if (fillOrigin_ == 1) {
            v[0].position.x = v[3].position.x = cut;
        } else {
            v[1].position.x = v[2].position.x = cut;
        }
    } else {
        float y0 = v[3].position.y, y1 = v[0].position.y;
        float cut = fillOrigin_ == 1 ? y1 - (y1 - y0) * fillAmount_ : y0 + (y1 - y0) * fillAmount_;
        if (fillOrigin_ == 1) {
            v[2].position.y = v[3].position.y = cut;
        } else {
            v[0].position.y = v[1].position.y = cut;
        }
    }
    for (int i = 0; i < 4; ++i) vh.SetUIVertex(v[i], i);
}

void Image::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Graphic::Deserialize(f, context);
    if (const auto* ref = UiJson::Member(f, "sprite")) sprite_ = context.AssetRef<Sprite>(*ref);
    UiJson::ReadEnum(f, "type", type_, [](std::string_view n) -> std::optional<Type> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Simple")) return Type::Simple;
        if (runtime::EqualsIgnoreCaseAscii(n, "Sliced")) return Type::Sliced;
        if (runtime::EqualsIgnoreCaseAscii(n, "Tiled")) return Type::Tiled;
        if (runtime::EqualsIgnoreCaseAscii(n, "Filled")) return Type::Filled;
        return std::nullopt;
    });
    UiJson::ReadEnum(f, "fillMethod", fillMethod_, [](std::string_view n) -> std::optional<FillMethod> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Horizontal")) return FillMethod::Horizontal;
        if (runtime::EqualsIgnoreCaseAscii(n, "Vertical")) return FillMethod::Vertical;
        if (runtime::EqualsIgnoreCaseAscii(n, "Radial90")) return FillMethod::Radial90;
        if (runtime::EqualsIgnoreCaseAscii(n, "Radial180")) return FillMethod::Radial180;
        if (runtime::EqualsIgnoreCaseAscii(n, "Radial360")) return FillMethod::Radial360;
        return std::nullopt;
    });
    float amount = fillAmount_;
    UiJson::Read(f, "fillAmount", amount);
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    UiJson::Read(f, "fillClockwise", fillClockwise_);
    UiJson::Read(f, "fillOrigin", fillOrigin_);
    UiJson::Read(f, "fillCenter", fillCenter_);
    UiJson::Read(f, "preserveAspect", preserveAspect_);
    UiJson::Read(f, "alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold_);
    SetAllDirty();
}

const void* Image::textureKey() const {
    const auto& sprite = overrideSprite();
    return sprite ? sprite->texture().get() : nullptr;
}

}  // namespace engine
