#pragma once

#include <string_view>

namespace engine {

// The engine's numbering.
enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

std::string_view to_string(ScreenOrientation orientation);

}  // namespace engine
