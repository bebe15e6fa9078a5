/*
 * Draws the UI canvases and the immediate-mode GUI into a software framebuffer, repainting as
 * little as it can. An update collects primitives into a flat list, grouped into items with bounds
 * and a hash, and compares the items with those of the last drawing. The differing area is cleared
 * and painted again from the list, back to front. All of it works on one shared state: the
 * primitives and texture references live for a single update, while the framebuffer, the glyph
 * cache and the drawn items' hashes stay for the next one. Updates come from direct requests or,
 * while someone watches, from the Render phase.
 */
#include "Render/ScreenRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Debug.h"
#include "GameObject.h"
#include "IMGUI/GuiRecording.h"
#include "Input/PlayerHooks.h"
#include "Player.h"
#include "Render/GlyphCache.h"
#include "Render/Painter.h"
#include "Screen.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/Image.h"
#include "UI/Mask.h"
#include "UI/RawImage.h"
#include "UI/RectMask2D.h"
#include "UI/RectTransform.h"
#include "UI/RichLabel.h"
#include "UI/Text.h"
#include "UI/TextGenerator.h"
#include "UI/UiSystem.h"

namespace engine {

namespace {

// One primitive to draw; everything it needs is in it (texels are only read while drawing the
// list they were collected in).
struct Op {
    enum class Kind : std::uint8_t { Fill, Texture, Glyph };
    Kind kind = Kind::Fill;
    ScreenRect rect;  // the glyph box for glyphs
    Color32 color;
    PixelRect clip;
    const Color32* texels = nullptr;
    int texWidth = 0, texHeight = 0;
    // Texture coordinates are in texels, not 0 to 1: the collector multiplies by the texture size
    // before it stores them.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    char32_t character = 0;
    int pixelSize = 0;
    bool bold = false, italic = false;
};

// What one graphic or GUI control draws.
struct Item {
    // Index of the item's first entry in State::ops. An index stays good when the vector grows and
    // moves its storage, which a pointer would not.
    std::size_t firstOp = 0;
    std::size_t opCount = 0;
    PixelRect bounds;
    std::uint64_t hash = 0;
};

// What is remembered of an Item once its primitives are dropped: enough to tell whether the same
// thing would be drawn again, and which pixels to repaint if not.
struct Drawn {
    PixelRect bounds;
    std::uint64_t hash = 0;
};

// Order-dependent 64-bit mix: the same values added in another order give another result, so
// swapping two primitives inside an item counts as a change.
class Hasher {
public:
    void Add(std::uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xFF51AFD7ED558CCDull;
    }
    // Hashes the bit pattern, so 0.0 and -0.0 count as different. That costs at most a needless
    // repaint and cannot hide a change.
    void Add(float v) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        Add(static_cast<std::uint64_t>(bits));
    }
    void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void Add(Color32 c) {
        Add((std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a);
    }
    // Coordinates go through uint32 first; a negative one widened directly to 64 bits would fill
    // the upper half with ones and wipe out the value packed there.
    void Add(const PixelRect& r) {
        Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.x0)) << 32 | static_cast<std::uint32_t>(r.y0));
        Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.x1)) << 32 | static_cast<std::uint32_t>(r.y1));
    }
    void Add(const ScreenRect& r) {
        Add(r.x0);
        Add(r.y0);
        Add(r.x1);
        Add(r.y1);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// The renderer's whole memory, one instance reached through S(). `drawn` describes the contents of
// `fb` only while `valid` is true; code that changes the framebuffer or the settings in another
// way has to clear `valid`, which makes the next update paint the full screen.
struct State {
    RenderSettings settings;
    Framebuffer fb;
    std::vector<Drawn> drawn;  // what the framebuffer shows, item by item
    bool valid = false;        // the framebuffer holds a drawing of `drawn`
    int watchers = 0;
    GlyphCache glyphs;
    bool fontTried = false;
    ScreenRenderer::Stats stats;
    // Scratch of one update.
    std::vector<Op> ops;
    std::vector<Item> items;
    std::vector<std::shared_ptr<Texture2D>> textures;  // kept alive while their texels are drawn
};

State& S() {
    static State state;
    return state;
}

void OnRender();

}  // namespace

// Named bridge to the private ScreenRenderer::Update, which the header befriends, so that the
// Render hook in the unnamed namespace can call it.
class ScreenRendererAccess {
public:
    static bool Update(bool layout, bool full) { return ScreenRenderer::Update(layout, full); }
};

namespace {

// Holds the two callbacks: one adds OnRender to a player's Render phase, the other forgets the
// drawing and shrinks the framebuffer to nothing, so the next update starts with a resize and a
// full draw.
PlayerHooks& Hooks() {
    static PlayerHooks hooks([](Player& player) { player.AddPhaseHook(FramePhase::Render, [] { OnRender(); }); },
                             [] {
                                 State& s = S();
                                 s.drawn.clear();
                                 s.valid = false;
                                 s.fb.Resize(0, 0, s.settings.clearColor);
                             });
    return hooks;
}

// Replaces the colour's own alpha instead of multiplying by it, so callers pass the finished
// product. Clamping comes before the conversion to 8 bits.
Color32 WithAlpha(const Color& c, float alpha) {
    Color k = c;
    k.a = std::clamp(alpha, 0.0f, 1.0f);
    return k;
}

// Sorts the corners, so a mirrored transform (negative scale) still gives a rectangle with x0 <=
// x1 and y0 <= y1.
ScreenRect Bounds(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Maps the graphic's local space to screen pixels (axis-aligned: rotation is not drawn).
struct LocalToScreen {
    const RectTransform& rt;
    ScreenRect operator()(float x0, float y0, float x1, float y1) const {
        return Bounds(rt.TransformPoint({x0, y0, 0.0f}), rt.TransformPoint({x1, y1, 0.0f}));
    }
    // Screen pixels per local unit of height, used to pick the glyph size: on a canvas scaled by
    // 1.5, a font size of 14 is rasterised at 21.
    float scaleY() const {
        return std::fabs(rt.TransformPoint({0.0f, 1.0f, 0.0f}).y - rt.TransformPoint({0.0f, 0.0f, 0.0f}).y);
    }
};

// Turns graphics and GUI records into State::ops and State::items. Begin() and End() bracket one
// item; the calls between them append primitives, and the order of the calls is the painting
// order. Construct one per update: the constructor empties the scratch lists.
class Collector {
public:
    explicit Collector(State& s) : s_(s), screen_{0, 0, Screen::width(), Screen::height()} {
        s_.ops.clear();
        s_.items.clear();
        s_.textures.clear();
    }

    void AddGraphic(engine::Graphic& g) {
        auto go = g.gameObject();
        auto rt = g.rectTransform();
        if (!go || !rt) return;
        if (auto m = go->GetComponent<Mask>(); m && m->isActiveAndEnabled() && !m->showMaskGraphic) return;
        // Text, rich labels and mesh graphics are multiplied by this group alpha. Image and
        // RawImage take theirs from effectiveAlpha() instead, so the value is not handed to them;
        // a group at zero skips all kinds alike.
        const float group = CanvasGroup::GroupAlpha(*go);
        if (group <= 0.0f) return;
        PixelRect clip = screen_;
        if (auto c = RectMask2D::ClipRect(*go))
            clip = clip.Intersect(ScreenRect{c->xMin(), c->yMin(), c->xMax(), c->yMax()}.Pixels());
        if (clip.empty()) return;
        Begin();
        LocalToScreen map{*rt};
        // A dynamic_cast also accepts derived classes, so a subclass of Text is drawn from its
        // glyphs. What matches none of the four types falls through to its mesh quads.
        if (auto* t = dynamic_cast<engine::Text*>(&g)) {
            AddText(*t, map, group, clip);
        } else if (auto* img = dynamic_cast<engine::Image*>(&g)) {
            AddImage(*img, *rt, map, clip);
        } else if (auto* raw = dynamic_cast<engine::RawImage*>(&g)) {
            AddRawImage(*raw, *rt, map, clip);
        } else if (auto* rich = dynamic_cast<RichLabel*>(&g)) {
            AddRichLabel(*rich, *rt, map, group, clip);
        } else {
            AddMesh(g, map, group, clip);
        }
        End();
    }

    void AddGui(const GuiRecording& gui) {
        const float h = static_cast<float>(Screen::height());
        for (const GuiRecord& r : gui.items) {
            if (!r.visible) continue;
            // GUI rectangles count y downwards from the top, the framebuffer upwards from the
            // bottom. On a screen 600 high, y 10 with height 20 becomes y0 570 and y1 590.
            ScreenRect box{r.rect.x, h - (r.rect.y + r.rect.height), r.rect.x + r.rect.width, h - r.rect.y};
            // Disabled controls are drawn at half alpha: 255 becomes 128 after rounding.
            const float fade = r.enabled ? 1.0f : 0.5f;
            auto shade = [&](Color32 c) {
                c.a = static_cast<std::uint8_t>(std::lround(c.a * fade));
                return c;
            };
            Color32 background = r.background;
            const bool hasBackground = r.background.a > 0.0f;
            Begin();
            switch (r.kind) {
                case GuiRecord::Kind::Box:
                    Fill(box, shade(hasBackground ? background : Color32{24, 24, 24, 200}), screen_);
                    GuiText(r, Inset(box, 4), screen_, fade);
                    break;
                case GuiRecord::Kind::Button:
                    // The outer fill is left visible as a frame one pixel wide by the inset fill
                    // drawn over it. With a translucent background the grey also shows through the
                    // middle.
                    Fill(box, shade({120, 120, 120, 255}), screen_);
                    Fill(Inset(box, 1), shade(hasBackground ? background : Color32{58, 58, 58, 255}), screen_);
                    GuiText(r, Inset(box, 4), screen_, fade);
                    break;
                case GuiRecord::Kind::TextField: {
                    Fill(box, shade(r.focused ? Color32{140, 170, 230, 255} : Color32{90, 90, 90, 255}), screen_);
                    Fill(Inset(box, 1), shade(hasBackground ? background : Color32{18, 18, 18, 255}), screen_);
                    // Text here is clipped to the field itself, unlike the other controls, because
                    // GuiText lays out with overflow and a long entry would run over its
                    // neighbours.
                    GuiText(r, Inset(box, 3), box.Pixels().Intersect(screen_), fade);
                    break;
                }
                case GuiRecord::Kind::Toggle: {
                    // The check box is at most 14 pixels and centred in the row: in a row 20 high
                    // it covers 3 to 17, and the label starts 18 pixels from the left edge.
                    const float side = std::min(14.0f, box.y1 - box.y0);
                    const float mid = (box.y0 + box.y1) * 0.5f;
                    ScreenRect check{box.x0, mid - side * 0.5f, box.x0 + side, mid + side * 0.5f};
                    Fill(check, shade({120, 120, 120, 255}), screen_);
                    Fill(Inset(check, 1), shade({30, 30, 30, 255}), screen_);
                    if (r.on) Fill(Inset(check, 3), shade({225, 225, 225, 255}), screen_);
                    ScreenRect label = box;
                    label.x0 += side + 4.0f;
                    GuiText(r, label, screen_, fade);
                    break;
                }
                case GuiRecord::Kind::Label:
                    GuiText(r, Inset(box, 3), screen_, fade);
                    break;
                // These kinds add no primitives, so End() stores no item for them.
                case GuiRecord::Kind::Texture:
                case GuiRecord::Kind::ScrollView:
                    break;
            }
            End();
        }
    }

private:
    // A rectangle narrower or lower than twice `by` comes out inverted; GuiText returns early on
    // such an area.
    static ScreenRect Inset(ScreenRect r, float by) {
        r.x0 += by;
        r.y0 += by;
        r.x1 -= by;
        r.y1 -= by;
        return r;
    }

    void Begin() {
        item_ = Item{};
        item_.firstOp = s_.ops.size();
    }

    // Closes the item: hashes what its primitives would paint and joins their visible boxes.
    // Whatever affects the pixels of a primitive must go into this hash, otherwise a change to it
    // is not noticed and the old picture stays.
    void End() {
        item_.opCount = s_.ops.size() - item_.firstOp;
        // Leaving early does not strand a version: Texture() changes version_ only when it also
        // appends a primitive, so an item without primitives has left it at zero.
        if (item_.opCount == 0) return;
        Hasher h;
        for (std::size_t i = item_.firstOp; i < s_.ops.size(); ++i) {
            const Op& op = s_.ops[i];
            h.Add(static_cast<std::uint64_t>(op.kind));
            h.Add(op.rect);
            h.Add(op.color);
            h.Add(op.clip);
            switch (op.kind) {
                case Op::Kind::Fill:
                    break;
                case Op::Kind::Texture:
                    h.Add(op.texels);
                    h.Add(static_cast<std::uint64_t>(op.texWidth) << 32 | static_cast<std::uint32_t>(op.texHeight));
                    h.Add(op.u0);
                    h.Add(op.v0);
                    h.Add(op.u1);
                    h.Add(op.v1);
                    break;
                case Op::Kind::Glyph:
                    // Character, size and style share one word: size 14 in bold gives 14 * 4 + 2 =
                    // 58 in the low half, with the character above it.
                    h.Add(static_cast<std::uint64_t>(op.character) << 32 |
                          static_cast<std::uint64_t>(op.pixelSize) << 2 | (op.bold ? 2u : 0u) | (op.italic ? 1u : 0u));
                    break;
            }
            item_.bounds = item_.bounds.Union(op.rect.Pixels().Intersect(op.clip));
        }
        // The texel pointer and size stay the same when a texture is repainted in place; the
        // versions gathered by Texture() make that a change.
        h.Add(version_);
        version_ = 0;
        item_.hash = h.value();
        // Items without visible pixels are not kept, so each stored item has non-empty bounds.
        // Update() depends on this when it reads an empty changed area as "nothing changed".
        if (item_.bounds.empty()) {
            s_.ops.resize(item_.firstOp);
            return;
        }
        s_.items.push_back(item_);
    }

    void Fill(const ScreenRect& rect, Color32 color, const PixelRect& clip) {
        if (color.a == 0 || rect.Pixels().Intersect(clip).empty()) return;
        Op op;
        op.kind = Op::Kind::Fill;
        op.rect = rect;
        op.color = color;
        op.clip = clip;
        s_.ops.push_back(op);
    }

    void Texture(const std::shared_ptr<Texture2D>& tex, const ScreenRect& rect, float u0, float v0, float u1, float v1,
                 Color32 tint, const PixelRect& clip) {
        if (tint.a == 0 || rect.Pixels().Intersect(clip).empty()) return;
        // Without texels the rectangle is painted flat in the tint.
        if (!tex || tex->width() == 0 || tex->height() == 0) {
            Fill(rect, tint, clip);
            return;
        }
        Op op;
        op.kind = Op::Kind::Texture;
        op.rect = rect;
        op.color = tint;
        op.clip = clip;
        // This is a raw pointer into the texture. The reference pushed to s_.textures below keeps
        // the texture alive until Update() has painted and clears the list.
        op.texels = tex->pixels().data();
        op.texWidth = tex->width();
        op.texHeight = tex->height();
        op.u0 = u0;
        op.v0 = v0;
        op.u1 = u1;
        op.v1 = v1;
        // Mixes in the order of the textures, and the added 1 lets a texture at version 0 count as
        // well.
        version_ = version_ * 31 + tex->version() + 1;
        s_.textures.push_back(tex);
        s_.ops.push_back(op);
    }

    // Shared by all text paths: `place` turns a layout box into screen pixels, `scale` does the
    // same for the font size, and `alpha` multiplies the alpha of each glyph's own colour.
    void Glyphs(const TextGenerator& gen, const std::function<ScreenRect(const Rect&)>& place, float scale, float alpha,
                const PixelRect& clip) {
        for (const auto& g : gen.glyphs()) {
            Color32 c = WithAlpha(g.color, g.color.a * alpha);
            if (c.a == 0) continue;
            ScreenRect box = place(g.rect);
            if (box.Pixels().Intersect(clip).empty()) continue;
            Op op;
            op.kind = Op::Kind::Glyph;
            op.rect = box;
            op.color = c;
            op.clip = clip;
            op.character = g.character;
            // Rounds to whole pixels and keeps at least 1, so very small text still asks for a
            // valid size: 14 at scale 0.03 is 0.42, which would round to 0.
            op.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(g.fontSize) * scale)));
            op.bold = g.bold;
            op.italic = g.italic;
            s_.ops.push_back(op);
        }
    }

    void AddText(engine::Text& t, const LocalToScreen& map, float group, const PixelRect& clip) {
        if (t.text().empty()) return;
        Glyphs(
            t.cachedTextGenerator(), [&](const Rect& r) { return map(r.xMin(), r.yMin(), r.xMax(), r.yMax()); },
            map.scaleY(), group, clip);
    }

    // A rich-text label draws as a Text of the default size would.
    void AddRichLabel(RichLabel& label, const RectTransform& rt, const LocalToScreen& map, float group,
                      const PixelRect& clip) {
        if (label.text().empty()) return;
        TextGenerationSettings settings;
        settings.generationExtents = rt.rect().size();
        settings.pivot = rt.pivot();
        settings.color = label.color();
        // Renderer alpha goes into the layout colour here; the group alpha is applied later by
        // Glyphs(), so neither is counted twice.
        settings.color.a *= label.rendererAlpha();
        TextGenerator gen;
        gen.Populate(label.text(), settings);
        Glyphs(
            gen, [&](const Rect& r) { return map(r.xMin(), r.yMin(), r.xMax(), r.yMax()); }, map.scaleY(), group, clip);
    }

    void GuiText(const GuiRecord& r, const ScreenRect& area, const PixelRect& clip, float fade) {
        if (r.text.empty() || area.x1 <= area.x0 || area.y1 <= area.y0) return;
        TextGenerationSettings settings;
        settings.fontSize = r.fontSize > 0 ? r.fontSize : 14;
        settings.fontStyle = r.bold ? FontStyle::Bold : FontStyle::Normal;
        // Markup is off, so tags in GUI text appear as typed.
        settings.richText = false;
        settings.textAnchor = r.alignment;
        settings.horizontalOverflow = r.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
        settings.verticalOverflow = VerticalWrapMode::Overflow;
        settings.generationExtents = {area.x1 - area.x0, area.y1 - area.y0};
        // With the pivot at the lower left, glyph boxes are measured from that corner, and adding
        // area.x0 and area.y0 below puts them on the screen.
        settings.pivot = {0.0f, 0.0f};
        settings.color = r.textColor;
        TextGenerator gen;
        gen.Populate(r.text, settings);
        Glyphs(
            gen,
            [&](const Rect& g) {
                return ScreenRect{area.x0 + g.xMin(), area.y0 + g.yMin(), area.x0 + g.xMax(), area.y0 + g.yMax()};
            },
            1.0f, fade, clip);
    }

    void AddImage(engine::Image& img, const RectTransform& rt, const LocalToScreen& map, const PixelRect& clip) {
        const Color32 tint = WithAlpha(img.color(), img.effectiveAlpha());
        if (tint.a == 0) return;
        Rect r = rt.rect();
        if (r.width <= 0.0f || r.height <= 0.0f) return;
        // A horizontal or vertical fill has cut its quad: draw that part, with its part of the sprite.
        float fx0 = 0.0f, fy0 = 0.0f, fx1 = 1.0f, fy1 = 1.0f;
        if (img.type() == engine::Image::Type::Filled) {
            const auto& mesh = img.mesh();
            // Only a fill that is a single quad can be drawn as one cut rectangle; a mesh with
            // another number of vertices draws nothing.
            if (mesh.size() != 4) return;
            float mx0 = mesh[0].position.x, mx1 = mesh[0].position.x, my0 = mesh[0].position.y,
                  my1 = mesh[0].position.y;
            for (const auto& v : mesh) {
                mx0 = std::min(mx0, v.position.x);
                mx1 = std::max(mx1, v.position.x);
                my0 = std::min(my0, v.position.y);
                my1 = std::max(my1, v.position.y);
            }
            // The quad's edges as shares of the full rectangle, applied to the target and the
            // sprite alike. A quad from 0 to 60 in a rectangle 200 wide gives 0 to 0.3, so a
            // sprite 64 wide shows its first 19.2 texels instead of being squeezed.
            fx0 = (mx0 - r.xMin()) / r.width;
            fx1 = (mx1 - r.xMin()) / r.width;
            fy0 = (my0 - r.yMin()) / r.height;
            fy1 = (my1 - r.yMin()) / r.height;
            if (fx1 <= fx0 || fy1 <= fy0) return;
        }
        const auto& sprite = img.overrideSprite();
        const std::shared_ptr<Texture2D> tex = sprite ? sprite->texture() : nullptr;
        if (!tex) {
            Fill(map(r.xMin() + fx0 * r.width, r.yMin() + fy0 * r.height, r.xMin() + fx1 * r.width,
                     r.yMin() + fy1 * r.height),
                 tint, clip);
            return;
        }
        const Rect sr = sprite->rect();
        const Vector4 b = sprite->border();
        // A sliced image whose sprite has no border falls through and is stretched as a whole.
        if (img.type() == engine::Image::Type::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
            Sliced(img, tex, sr, b, sprite->pixelsPerUnit(), r, map, tint, clip);
            return;
        }
        Rect dst = r;
        // Fits the sprite inside the rectangle and shares out the spare room by the pivot. A
        // square sprite in 200 x 100 becomes 100 wide; with pivot x 0.5, 50 units stay free on
        // either side.
        if (img.preserveAspect() && img.type() == engine::Image::Type::Simple && sr.width > 0 && sr.height > 0) {
            const float aspect = sr.width / sr.height;
            if (r.width / r.height > aspect) {
                dst.width = r.height * aspect;
                dst.x = r.x + (r.width - dst.width) * rt.pivot().x;
            } else {
                dst.height = r.width / aspect;
                dst.y = r.y + (r.height - dst.height) * rt.pivot().y;
            }
        }
        Texture(tex,
                map(dst.xMin() + fx0 * dst.width, dst.yMin() + fy0 * dst.height, dst.xMin() + fx1 * dst.width,
                    dst.yMin() + fy1 * dst.height),
                sr.x + fx0 * sr.width, sr.y + fy0 * sr.height, sr.x + fx1 * sr.width, sr.y + fy1 * sr.height, tint,
                clip);
    }

    void Sliced(const engine::Image& img, const std::shared_ptr<Texture2D>& tex, const Rect& sr, const Vector4& border,
                float ppu, const Rect& r, const LocalToScreen& map, Color32 tint, const PixelRect& clip) {
        // Borders keep their size (texels at 100 pixels per unit make canvas units), shrunk
        // together when the rectangle is smaller than both.
        const float unit = 100.0f / (ppu > 0.0f ? ppu : 100.0f);
        // Border components are left, bottom, right and top. At 200 pixels per unit the factor is
        // 0.5, so a border of 20 texels is 10 units wide.
        float l = border.x * unit, bo = border.y * unit, rr = border.z * unit, t = border.w * unit;
        // Both sides shrink by the same factor: borders of 20 and 20 in a width of 30 become 15
        // and 15. The middle column then has no width and is skipped below.
        if (l + rr > r.width && l + rr > 0.0f) {
            const float k = r.width / (l + rr);
            l *= k;
            rr *= k;
        }
        if (bo + t > r.height && bo + t > 0.0f) {
            const float k = r.height / (bo + t);
            bo *= k;
            t *= k;
        }
        const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
        // Texel lines use the unscaled border, so a shrunken corner still shows its entire corner
        // of the sprite.
        const float us[4] = {sr.xMin(), sr.xMin() + border.x, sr.xMax() - border.z, sr.xMax()};
        const float vs[4] = {sr.yMin(), sr.yMin() + border.y, sr.yMax() - border.w, sr.yMax()};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !img.fillCenter()) continue;
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                Texture(tex, map(xs[i], ys[j], xs[i + 1], ys[j + 1]), us[i], vs[j], us[i + 1], vs[j + 1], tint, clip);
            }
        }
    }

    void AddRawImage(engine::RawImage& raw, const RectTransform& rt, const LocalToScreen& map, const PixelRect& clip) {
        const Color32 tint = WithAlpha(raw.color(), raw.effectiveAlpha());
        Rect r = rt.rect();
        const ScreenRect dst = map(r.xMin(), r.yMin(), r.xMax(), r.yMax());
        const auto& tex = raw.texture();
        if (!tex) {
            Fill(dst, tint, clip);
            return;
        }
        const Rect uv = raw.uvRect();
        const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        Texture(tex, dst, uv.xMin() * w, uv.yMin() * h, uv.xMax() * w, uv.yMax() * h, tint, clip);
    }

    void AddMesh(engine::Graphic& g, const LocalToScreen& map, float group, const PixelRect& clip) {
        const auto& mesh = g.mesh();
        // Takes four vertices at a time and ignores an incomplete rest. Each quad is painted as
        // its bounding box in the colour of its first vertex. Writing i + 3 < size avoids the
        // unsigned wrap that size - 3 would have on an empty mesh.
        for (std::size_t i = 0; i + 3 < mesh.size(); i += 4) {
            float x0 = mesh[i].position.x, x1 = x0, y0 = mesh[i].position.y, y1 = y0;
            for (std::size_t k = i; k < i + 4; ++k) {
                x0 = std::min(x0, mesh[k].position.x);
                x1 = std::max(x1, mesh[k].position.x);
                y0 = std::min(y0, mesh[k].position.y);
                y1 = std::max(y1, mesh[k].position.y);
            }
            Color32 c = mesh[i].color;
            c.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(group, 0.0f, 1.0f)));
            Fill(map(x0, y0, x1, y1), c, clip);
        }
    }

    State& s_;
    PixelRect screen_;
    Item item_;
    // Mix of the texture versions used by the open item; End() puts it into the hash and resets
    // it.
    std::uint64_t version_ = 0;
};

void EnsureFont(State& s) {
    if (s.fontTried) return;
    // Set before the attempt, so a font that fails is reported once and not again for each glyph.
    // Configure() with another path allows a new attempt.
    s.fontTried = true;
    if (!s.glyphs.Open(s.settings.fontPath)) {
        Debug::LogErrorFormat("Screen: texts are not drawn: {} (the font is the setting RenderSettings.fontPath)",
                              s.glyphs.error());
    }
}

void DrawGlyph(State& s, Painter& painter, const Op& op, const PixelRect& clip) {
    EnsureFont(s);
    if (!s.glyphs.isOpen()) return;
    const GlyphCache::Bitmap* bmp = s.glyphs.Get(op.character, op.pixelSize, op.bold, op.italic);
    if (!bmp) return;
    const float boxW = op.rect.x1 - op.rect.x0, boxH = op.rect.y1 - op.rect.y0;
    const int size = op.pixelSize;
    // A glyph wider than its box (a wide Latin letter in a half-width box) is narrowed to fit.
    if (bmp->advance > boxW * 1.05f && bmp->advance > 0.0f) {
        // Rounded down so that the result fits: an advance of 12 in a box 7 wide gives 9
        // sixteenths, or 6.75 pixels. Boxes exceeded by up to 5 percent are left alone, and the
        // minimum of 1 avoids a zero width.
        const int sixteenths = std::max(1, static_cast<int>(16.0f * boxW / bmp->advance));
        bmp = s.glyphs.Get(op.character, size, op.bold, op.italic, sixteenths);
        if (!bmp) return;
    }
    const float penX = op.rect.x0 + (boxW - bmp->advance) * 0.5f;
    // Centres the font-size square in the box, then goes down to the baseline; y grows upwards.
    // For a box from 100 to 120, size 16 and an ascent share of 0.8, the top is 118 and the
    // baseline 105.2, rounded to 105; a bitmap with top 10 starts at row 114.
    const float emTop = op.rect.y1 - (boxH - static_cast<float>(size)) * 0.5f;
    const float baseline = emTop - static_cast<float>(size) * s.glyphs.ascentShare();
    const int x = static_cast<int>(std::lround(penX)) + bmp->left;
    const int yTop = static_cast<int>(std::lround(baseline)) + bmp->top - 1;
    // Clipping to the glyph box is needed for repainting too: item bounds are built from these
    // boxes, so a pixel outside them would not be cleared when the text changes.
    painter.DrawGlyph(*bmp, x, yTop, op.color, clip.Intersect(op.rect.Pixels()));
}

void DrawItems(State& s, const PixelRect& area) {
    Painter painter(s.fb);
    // Clearing must come first, and all items touching the area are painted again, since
    // translucent colours blended over their own earlier result would grow denser.
    s.fb.Clear(area, s.settings.clearColor);
    for (const Item& item : s.items) {
        if (!item.bounds.Overlaps(area)) continue;
        for (std::size_t i = item.firstOp; i < item.firstOp + item.opCount; ++i) {
            const Op& op = s.ops[i];
            const PixelRect clip = op.clip.Intersect(area);
            if (clip.empty()) continue;
            switch (op.kind) {
                case Op::Kind::Fill:
                    painter.FillRect(op.rect, op.color, clip);
                    break;
                case Op::Kind::Texture:
                    painter.DrawTexture(op.rect, op.texels, op.texWidth, op.texHeight, op.u0, op.v0, op.u1, op.v1,
                                        op.color, clip);
                    break;
                case Op::Kind::Glyph:
                    DrawGlyph(s, painter, op, clip);
                    break;
            }
        }
    }
}

// The area where the new list differs from the drawn one: items that match at the start and at
// the end of both lists are the same; the rest changed (where they were and where they are).
PixelRect ChangedArea(const std::vector<Drawn>& before, const std::vector<Item>& now) {
    // From A B C to A X C, one item matches at the head and one at the tail, and the area is the
    // union of B and X. Inserting B between A and C repaints B alone.
    std::size_t head = 0;
    const std::size_t n = std::min(before.size(), now.size());
    auto same = [&](std::size_t b, std::size_t k) {
        return before[b].hash == now[k].hash && before[b].bounds == now[k].bounds;
    };
    while (head < n && same(head, head)) ++head;
    // The tail is limited to n - head so that no item is matched from both ends. From A A to A,
    // the head takes the one remaining A and the second old A is repainted.
    std::size_t tail = 0;
    while (tail < n - head && same(before.size() - 1 - tail, now.size() - 1 - tail)) ++tail;
    PixelRect area;
    for (std::size_t i = head; i + tail < before.size(); ++i) area = area.Union(before[i].bounds);
    for (std::size_t i = head; i + tail < now.size(); ++i) area = area.Union(now[i].bounds);
    return area;
}

void OnRender() {
    // The hook stays registered after the last token is gone, so the count decides here whether a
    // frame draws.
    if (S().watchers > 0) ScreenRendererAccess::Update(false, false);
}

}  // namespace

void ScreenRenderer::Configure(const RenderSettings& settings) {
    State& s = S();
    if (settings.fontPath != s.settings.fontPath) s.fontTried = false;
    s.settings = settings;
    // Settings are not part of the item hashes, so a new clear colour or font would pass unnoticed
    // without a forced full draw.
    s.valid = false;
}

const RenderSettings& ScreenRenderer::settings() { return S().settings; }

ScreenRenderer::WatchToken ScreenRenderer::Watch() {
    Hooks().Ensure();
    ++S().watchers;
    // The token does not own the state it points to; its deleter only lowers the count, once the
    // last copy of the token is released.
    return WatchToken(static_cast<void*>(&S()), [](void*) { --S().watchers; });
}

bool ScreenRenderer::watched() { return S().watchers > 0; }

bool ScreenRenderer::EnsureUpToDate() { return Update(true, false); }

void ScreenRenderer::Redraw() { Update(true, true); }

const Framebuffer& ScreenRenderer::framebuffer() { return S().fb; }

bool ScreenRenderer::Update(bool layout, bool full) {
    State& s = S();
    Hooks().Ensure();
    // The Render phase comes after the frame's UI step; anywhere else the meshes may be stale.
    if (layout && Player::Current()) UiSystem::UpdateCanvases();
    // Timing starts after the canvas layout, so lastDrawMilliseconds covers collecting and
    // painting. Updates that find nothing to draw leave the previous figure.
    const auto start = std::chrono::steady_clock::now();
    Collector collect(s);
    for (Canvas* canvas : UiSystem::RootCanvases()) {
        for (const auto& d : UiSystem::GraphicsOf(*canvas)) collect.AddGraphic(*d.graphic);
    }
    collect.AddGui(GuiRecording::Last());

    const int w = std::max(Screen::width(), 0), h = std::max(Screen::height(), 0);
    // After a resize the old contents cannot be reused, so comparing items would be meaningless
    // and the whole screen is painted.
    if (s.fb.width() != w || s.fb.height() != h) {
        s.fb.Resize(w, h, s.settings.clearColor);
        s.valid = false;
    }
    PixelRect area = (full || !s.valid) ? s.fb.bounds() : ChangedArea(s.drawn, s.items).Intersect(s.fb.bounds());
    // With a valid drawing this means both lists match, so `drawn` can stay as it is. A screen
    // without pixels also ends here and leaves `valid` unset.
    if (area.empty()) {
        ++s.stats.unchanged;
        s.items.clear();
        s.ops.clear();
        s.textures.clear();
        return false;
    }
    // A large change is drawn whole: one pass over the screen costs less than many overlaps.
    if (area.area() * 2 > s.fb.bounds().area()) area = s.fb.bounds();
    // Has to run before the scratch lists are cleared: the primitives point into textures which
    // s.textures may be the last to hold.
    DrawItems(s, area);
    if (area == s.fb.bounds()) {
        ++s.stats.fullDraws;
    } else {
        ++s.stats.partialDraws;
    }
    s.stats.pixelsCleared += static_cast<std::uint64_t>(area.area());
    // Becomes the reference for the next comparison. It takes all current items, not just the
    // repainted ones, because those outside the area are already on the screen unchanged.
    s.drawn.clear();
    for (const Item& item : s.items) s.drawn.push_back({item.bounds, item.hash});
    s.valid = true;
    s.items.clear();
    s.ops.clear();
    s.textures.clear();
    s.stats.lastDrawMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

ScreenRenderer::Stats ScreenRenderer::stats() {
    Stats out = S().stats;
    // Glyph counters live in the cache and are copied in on request, which is why ResetStats() has
    // to reset both places.
    out.glyphHits = S().glyphs.hits();
    out.glyphMisses = S().glyphs.misses();
    return out;
}

void ScreenRenderer::ResetStats() {
    S().stats = {};
    S().glyphs.ResetCounters();
}

}  // namespace engine
