#include "UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Screen.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        float w = static_cast<float>(Screen::width()) / referenceResolution.x;
        float h = static_cast<float>(Screen::height()) / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                float lw = std::log2(std::max(w, 1e-6f));
                float lh = std::log2(std::max(h, 1e-6f));
                scale = std::pow(2.0f, lw + (lh - lw) * t);
                break;
            }
            case ScreenMatchMode::Expand:
                scale = std::min(w, h);
                break;
            case ScreenMatchMode::Shrink:
                scale = std::max(w, h);
                break;
        }
    }
    return scale > 0.0f ? scale : 1.0f;
}

void CanvasScaler::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::ReadEnum(fields, "uiScaleMode", uiScaleMode, [](std::string_view n) -> std::optional<ScaleMode> {
        if (runtime::EqualsIgnoreCaseAscii(n, "ConstantPixelSize")) return ScaleMode::ConstantPixelSize;
        if (runtime::EqualsIgnoreCaseAscii(n, "ScaleWithScreenSize")) return ScaleMode::ScaleWithScreenSize;
        if (runtime::EqualsIgnoreCaseAscii(n, "ConstantPhysicalSize")) return ScaleMode::ConstantPhysicalSize;
        return std::nullopt;
    });
    UiJson::Read(fields, "scaleFactor", scaleFactor);
    UiJson::Read(fields, "referenceResolution", referenceResolution);
    UiJson::ReadEnum(fields, "screenMatchMode", screenMatchMode,
                     [](std::string_view n) -> std::optional<ScreenMatchMode> {
                         if (runtime::EqualsIgnoreCaseAscii(n, "MatchWidthOrHeight"))
                             return ScreenMatchMode::MatchWidthOrHeight;
                         if (runtime::EqualsIgnoreCaseAscii(n, "Expand")) return ScreenMatchMode::Expand;
                         if (runtime::EqualsIgnoreCaseAscii(n, "Shrink")) return ScreenMatchMode::Shrink;
                         return std::nullopt;
                     });
    UiJson::Read(fields, "matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
