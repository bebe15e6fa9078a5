#pragma once

#include <cstdint>

#include "Color32.h"
#include "Render/Framebuffer.h"
#include "Render/GlyphCache.h"
#include "Render/PixelRect.h"

namespace engine {

// A rectangle in screen pixels (origin bottom left, y up), not rounded.
struct ScreenRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // The pixels whose centres lie inside.
    PixelRect Pixels() const;
};

// Pixel operations of the software screen, each limited to a clip rectangle. Colours are
// straight (not premultiplied) alpha and blend over what is there: out = src x a + dst x (1 - a).
class Painter {
public:
    explicit Painter(Framebuffer& target) : fb_(target) {}

    void FillRect(const ScreenRect& rect, Color32 color, const PixelRect& clip);
    // The texels [u0, u1) x [v0, v1) (texel units, row 0 at the bottom) stretched over the
    // rectangle, nearest texel, multiplied by tint.
    void DrawTexture(const ScreenRect& rect, const Color32* texels, int texWidth, int texHeight, float u0, float v0,
                     float u1, float v1, Color32 tint, const PixelRect& clip);
    // A glyph bitmap whose top-left pixel lands at (x, yTop), the top row being yTop.
    void DrawGlyph(const GlyphCache::Bitmap& glyph, int x, int yTop, Color32 color, const PixelRect& clip);

    static Color32 Blend(Color32 dst, Color32 src);

private:
    Framebuffer& fb_;
};

}  // namespace engine
