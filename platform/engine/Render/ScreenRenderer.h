#pragma once

#include <cstdint>
#include <memory>

#include "Render/Framebuffer.h"
#include "Render/RenderSettings.h"

namespace engine {

class GlyphCache;

// The software screen: every active root canvas, bottom first (sorting order, then hierarchy
// order), and over them the immediate-mode GUI's last recording, drawn into the framebuffer of
// Screen::width() x Screen::height() (row 0 at the bottom).
//
// It draws only when asked: EnsureUpToDate() (ReadPixels, screen capture, screenshots) redraws
// what changed since the last drawing, and while a Watch() token is held the Render phase of each
// frame (after the GUI pass, before end-of-frame routines) does the same, so a capture at the end
// of a frame sees that frame. Nobody asking costs nothing. What changed is found by comparing, item
// by item, what would be drawn (rectangles, colours, texts, textures and their versions) with what
// was drawn; only the changed area is cleared and drawn again.
//
// Drawn: Image (colour x sprite, simple, sliced with the sprite's border, horizontal and vertical
// fills), RawImage (texture part by its UV rectangle), Text and everything derived from it (each
// glyph rasterised with FreeType into the glyph box of the text's layout and clipped to it, so
// what is drawn is what is hit-tested; colour, size, bold and italic runs), the rich-text label
// (RichLabel) as a Text of the default size with its markup, input fields and toggles
// through their graphics, other graphics as their mesh quads in their colours. Mask and RectMask2D
// clip; CanvasGroup alphas multiply; colours blend with straight alpha. Inactive or disabled
// objects, masks that hide their own graphic, and fully transparent things draw nothing.
// A font that cannot be opened is logged once as an error at the first text; boxes still draw.
// Main thread only.
class ScreenRenderer {
public:
    ScreenRenderer() = delete;

    static void Configure(const RenderSettings& settings);
    static const RenderSettings& settings();

    using WatchToken = std::shared_ptr<void>;
    // While a token is held, each frame draws after its GUI pass when something visible changed.
    // Call with a Player running.
    static WatchToken Watch();
    static bool watched();

    // Brings the framebuffer up to date with the UI (laying out changed canvases first); true when
    // it drew something.
    static bool EnsureUpToDate();
    // Clears and draws the whole screen now.
    static void Redraw();
    static const Framebuffer& framebuffer();

    struct Stats {
        std::uint64_t fullDraws = 0;
        std::uint64_t partialDraws = 0;
        std::uint64_t unchanged = 0;  // asked, nothing to draw
        std::uint64_t pixelsCleared = 0;
        double lastDrawMilliseconds = 0.0;
        std::uint64_t glyphHits = 0;
        std::uint64_t glyphMisses = 0;
    };
    static Stats stats();
    static void ResetStats();

private:
    friend class ScreenRendererAccess;
    static bool Update(bool layout, bool full);
};

}  // namespace engine
