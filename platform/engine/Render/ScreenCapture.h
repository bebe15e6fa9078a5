#pragma once

#include <memory>

namespace engine {

class RenderTexture;

// Copies of the screen. Main thread only.
class ScreenCapture {
public:
    ScreenCapture() = delete;

    // The screen as it is now (the UI drawn first when the picture is not up to date) into the
    // texture, scaled to its size (nearest pixel) when the sizes differ. False (logged) for no
    // texture or an empty screen.
    static bool CaptureScreenshotIntoRenderTexture(const std::shared_ptr<RenderTexture>& texture);
};

}  // namespace engine
