#include "Render/Framebuffer.h"

#include <algorithm>

namespace engine {

void Framebuffer::Resize(int width, int height, Color32 fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void Framebuffer::Clear(const PixelRect& area, Color32 color) {
    PixelRect r = area.Intersect(bounds());
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) std::fill(Row(y) + r.x0, Row(y) + r.x1, color);
}

}  // namespace engine
