#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Where text or children sit in a rectangle, in the engine's numbering.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

std::string_view to_string(TextAnchor anchor);
std::optional<TextAnchor> TextAnchorFromName(std::string_view name);
// 0 left, 0.5 centre, 1 right.
float HorizontalFraction(TextAnchor anchor);
// 0 upper, 0.5 middle, 1 lower (measured from the top).
float VerticalFraction(TextAnchor anchor);

}  // namespace engine
