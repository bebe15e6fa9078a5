#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Color32.h"
#include "Render/CowPixels.h"
#include "Render/PixelRect.h"

namespace engine {

// The screen's pixels: width x height RGBA8, row 0 at the bottom, as textures keep them. A screen
// capture shares them (shared()); drawing while a capture still holds them copies them first.
class Framebuffer {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }
    const std::vector<Color32>& pixels() const { return pixels_.Get(); }
    std::vector<Color32>& pixels() { return pixels_.Mutable(); }
    const CowPixels& shared() const { return pixels_; }
    Color32 At(int x, int y) const {
        return pixels_
            .Get()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    // The pixels as bytes, R G B A for each, bottom row first.
    std::span<const std::uint8_t> bytes() const {
        static_assert(sizeof(Color32) == 4 && alignof(Color32) == 1, "Color32 is four packed bytes");
        return {reinterpret_cast<const std::uint8_t*>(pixels_.Get().data()), pixels_.Get().size() * 4};
    }
    Color32* Row(int y) {
        return pixels_.Mutable().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    // Changes the size; the pixels become `fill`.
    void Resize(int width, int height, Color32 fill);
    void Clear(const PixelRect& area, Color32 color);

private:
    int width_ = 0;
    int height_ = 0;
    CowPixels pixels_;
};

}  // namespace engine
