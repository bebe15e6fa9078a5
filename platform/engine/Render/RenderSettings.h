#pragma once

#include <string>

#include "Color32.h"

namespace engine {

// Settings of the software screen (ScreenRenderer::Configure).
struct RenderSettings {
    // One font for every text, CJK and Latin (Debian package fonts-wqy-microhei).
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // What shows where nothing is drawn.
    Color32 clearColor{0, 0, 0, 255};
};

}  // namespace engine
