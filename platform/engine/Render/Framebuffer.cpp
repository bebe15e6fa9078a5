#include "Render/Framebuffer.h"

#include <algorithm>

namespace engine {

void Framebuffer::Resize(int width, int height, Color32 fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (pixels_.Shared())
        pixels_ = CowPixels(count, fill);  // a capture keeps the old pixels; no need to copy them
    else
        pixels_.Mutable().assign(count, fill);
}

void Framebuffer::Clear(const PixelRect& area, Color32 color) {
    PixelRect r = area.Intersect(bounds());
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) std::fill(Row(y) + r.x0, Row(y) + r.x1, color);
}

}  // namespace engine
