#include "UI/ContentSizeFitter.h"

#include "SceneRevision.h"
#include "UI/LayoutUtility.h"
#include "UI/RectTransform.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

void ContentSizeFitter::setHorizontalFit(FitMode mode) {
    if (mode == horizontalFit_) return;
    horizontalFit_ = mode;
    SceneRevision::Bump();
}

void ContentSizeFitter::setVerticalFit(FitMode mode) {
    if (mode == verticalFit_) return;
    verticalFit_ = mode;
    SceneRevision::Bump();
}

void ContentSizeFitter::fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (mode == FitMode::Unconstrained) return;
    auto rt = ComponentPointerCast<RectTransform>(transform());
    if (!rt) return;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    float current = axis == 0 ? rt->rect().width : rt->rect().height;
    if (current != size)
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                      size);
}

void ContentSizeFitter::Deserialize(const runtime::Json& f, TemplateContext&) {
    auto parse = [](std::string_view n) -> std::optional<FitMode> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Unconstrained")) return FitMode::Unconstrained;
        if (runtime::EqualsIgnoreCaseAscii(n, "MinSize")) return FitMode::MinSize;
        if (runtime::EqualsIgnoreCaseAscii(n, "PreferredSize")) return FitMode::PreferredSize;
        return std::nullopt;
    };
    UiJson::ReadEnum(f, "horizontalFit", horizontalFit_, parse);
    UiJson::ReadEnum(f, "verticalFit", verticalFit_, parse);
}

}  // namespace engine
