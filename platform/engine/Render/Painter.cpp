/*
 * Draws rectangles, textures and glyphs into the framebuffer in software. Each drawing method
 * reduces its shape to a PixelRect, intersects it with the clip and the framebuffer bounds, and
 * walks the remaining rows, combining pixels through Blend. The intersection is the only bounds
 * check, so the row pointers and coverage indices rely on it. Sampling positions are measured from
 * the unclipped shape, so clipping hides parts of a picture without shifting it.
 */
#include "Render/Painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Divides by 255 with rounding and no division, for v up to 255 x 255: 100 x 128 = 12800 becomes
// 12928, then (12928 + 50) >> 8 = 50.
inline std::uint8_t Div255(unsigned v) { return static_cast<std::uint8_t>((v + 128u + ((v + 128u) >> 8)) >> 8); }

inline Color32 Multiply(Color32 a, Color32 b) {
    return {Div255(static_cast<unsigned>(a.r) * b.r), Div255(static_cast<unsigned>(a.g) * b.g),
            Div255(static_cast<unsigned>(a.b) * b.b), Div255(static_cast<unsigned>(a.a) * b.a)};
}

}  // namespace

PixelRect ScreenRect::Pixels() const {
    // Pixel i covers [i, i + 1); it is inside when its centre i + 0.5 is.
    auto first = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    // The same rounding serves both edges, so rectangles sharing an edge neither overlap nor leave
    // a gap. From 1.5 to 3.5 gives pixels 1 and 2; from 0.6 to 1.4 holds no centre and gives an
    // empty rectangle.
    return {first(x0), first(y0), first(x1), first(y1)};
}

Color32 Painter::Blend(Color32 dst, Color32 src) {
    const unsigned a = src.a;
    if (a == 255) return src;
    if (a == 0) return dst;
    const unsigned ia = 255u - a;
    if (dst.a == 255) {
        // The weights add up to 255, so each sum stays within Div255's range.
        return {Div255(src.r * a + dst.r * ia), Div255(src.g * a + dst.g * ia), Div255(src.b * a + dst.b * ia), 255};
    }
    // Over a translucent target: the general straight-alpha "over".
    const unsigned da = Div255(dst.a * ia);
    // da is at most 255 - a, so oa fits a byte. With both alphas 128, da is 64 and oa 192; red 255
    // over red 0 gives (32640 + 96) / 192 = 170.
    const unsigned oa = a + da;
    if (oa == 0) return {0, 0, 0, 0};
    auto ch = [&](unsigned s, unsigned d) { return static_cast<std::uint8_t>((s * a + d * da + oa / 2) / oa); };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), static_cast<std::uint8_t>(oa)};
}

void Painter::FillRect(const ScreenRect& rect, Color32 color, const PixelRect& clip) {
    if (color.a == 0) return;
    PixelRect r = rect.Pixels().Intersect(clip).Intersect(fb_.bounds());
    // Leaving before Row() matters: Row() asks for writable pixels, which can copy the whole
    // screen while a capture shares it.
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        Color32* row = fb_.Row(y);
        if (color.a == 255) {
            std::fill(row + r.x0, row + r.x1, color);
        } else {
            for (int x = r.x0; x < r.x1; ++x) row[x] = Blend(row[x], color);
        }
    }
}

void Painter::DrawTexture(const ScreenRect& rect, const Color32* texels, int texWidth, int texHeight, float u0,
                          float v0, float u1, float v1, Color32 tint, const PixelRect& clip) {
    if (tint.a == 0 || !texels || texWidth <= 0 || texHeight <= 0) return;
    const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    if (w <= 0.0f || h <= 0.0f) return;
    PixelRect r = rect.Pixels().Intersect(clip).Intersect(fb_.bounds());
    if (r.empty()) return;
    // Texels per screen pixel. Two texels over four pixels give du = 0.5, so the centres sample
    // 0.25, 0.75, 1.25 and 1.75, that is texels 0, 0, 1, 1. With u1 below u0 the step is negative
    // and the picture is mirrored.
    const float du = (u1 - u0) / w, dv = (v1 - v0) / h;
    const bool white = tint == Color32{255, 255, 255, 255};
    for (int y = r.y0; y < r.y1; ++y) {
        const float v = v0 + (static_cast<float>(y) + 0.5f - rect.y0) * dv;
        // The clamp repeats the edge texel when rounding or the given range leads outside the
        // texture.
        const int ty = std::clamp(static_cast<int>(std::floor(v)), 0, texHeight - 1);
        const Color32* trow = texels + static_cast<std::size_t>(ty) * static_cast<std::size_t>(texWidth);
        Color32* row = fb_.Row(y);
        for (int x = r.x0; x < r.x1; ++x) {
            const float u = u0 + (static_cast<float>(x) + 0.5f - rect.x0) * du;
            const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, texWidth - 1);
            const Color32 t = white ? trow[tx] : Multiply(trow[tx], tint);
            row[x] = Blend(row[x], t);
        }
    }
}

void Painter::DrawGlyph(const GlyphCache::Bitmap& glyph, int x, int yTop, Color32 color, const PixelRect& clip) {
    if (color.a == 0 || glyph.width <= 0 || glyph.height <= 0) return;
    // Row k of the bitmap (top first) is screen row yTop - k.
    PixelRect area{x, yTop - glyph.height + 1, x + glyph.width, yTop + 1};
    PixelRect r = area.Intersect(clip).Intersect(fb_.bounds());
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        // With yTop 20 and height 12 the glyph covers rows 9 to 20; row 20 reads coverage row 0
        // and row 9 reads row 11.
        const std::uint8_t* cov =
            glyph.coverage.data() + static_cast<std::size_t>(yTop - y) * static_cast<std::size_t>(glyph.width);
        Color32* row = fb_.Row(y);
        for (int px = r.x0; px < r.x1; ++px) {
            const unsigned c = cov[px - x];
            if (c == 0) continue;
            Color32 s = color;
            // Coverage scales the colour's own alpha, which gives smooth edges for translucent
            // text too.
            s.a = Div255(c * color.a);
            row[px] = Blend(row[px], s);
        }
    }
}

}  // namespace engine
