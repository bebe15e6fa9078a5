/*
 * Copies the current screen into a render texture. The renderer first brings its framebuffer up to
 * date, so the size check and the copy both see the present UI. A texture of the screen's size
 * shares the framebuffer's pixels; another size is filled by nearest-pixel sampling.
 */
#include "Render/ScreenCapture.h"

#include <algorithm>

#include "Debug.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenRenderer.h"

namespace engine {

bool ScreenCapture::CaptureScreenshotIntoRenderTexture(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) {
        Debug::LogError("CaptureScreenshotIntoRenderTexture: no render texture");
        return false;
    }
    ScreenRenderer::EnsureUpToDate();
    const Framebuffer& fb = ScreenRenderer::framebuffer();
    if (fb.width() == 0 || fb.height() == 0) {
        Debug::LogError("CaptureScreenshotIntoRenderTexture: the screen has no pixels");
        return false;
    }
    const int w = texture->width(), h = texture->height();
    if (w == fb.width() && h == fb.height()) {
        texture->SetSharedPixels(fb.shared());  // copied only when the screen or the texture is written
        return true;
    }
    texture->Create();
    auto& out = texture->pixels();
    for (int y = 0; y < h; ++y) {
        // Adding half a source size samples the middle of the target pixel: 4 rows into 2 read
        // rows 1 and 3. The product is formed in long long because it can exceed int.
        const int sy = std::min(fb.height() - 1,
                                static_cast<int>((static_cast<long long>(y) * fb.height() + fb.height() / 2) / h));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(fb.width() - 1,
                                    static_cast<int>((static_cast<long long>(x) * fb.width() + fb.width() / 2) / w));
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                fb.At(sx, sy);
        }
    }
    return true;
}

}  // namespace engine
