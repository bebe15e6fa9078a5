#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Color.h"
#include "Rect.h"
#include "UI/TextGenerationSettings.h"
#include "UI/UIVertex.h"

namespace engine {

// Lays out text with a fixed, font-independent metric so that sizes, wrapping and hit boxes are
// the same everywhere:
// - each code point advances fontSize x 0.5 when it is ASCII (U+0000..U+007F) and fontSize x 1.0
//   otherwise (CJK and other wide characters); a <size=N> run uses N;
// - a line is fontSize x 1.2 x lineSpacing tall; a glyph's box spans its advance and the full
//   line height;
// - with Wrap, lines break at spaces, and anywhere around wide characters; a word wider than the
//   line is broken between characters; spaces at the end of a line do not count for alignment;
// - with Truncate, a line is kept while its top plus fontSize fits the height;
// - rich text: <b>, <i>, <color=#RRGGBB[AA] or name>, <size=N> and their closing tags are markup
//   (not drawn); anything else, a malformed tag included, is drawn as typed.
// Only visible characters get glyphs (white space and markup get none), four vertices each
// (top-left, top-right, bottom-right, bottom-left), so glyph k owns vertices 4k .. 4k+3.
// Coordinates are in the text's local space (origin at the rectangle's pivot, y up).
class TextGenerator {
public:
    struct Glyph {
        char32_t character = 0;
        std::size_t sourceIndex = 0;  // byte offset of the character in the text given
        int line = 0;
        Rect rect;
        Color color;
        int fontSize = 0;
        bool bold = false;
        bool italic = false;
    };
    struct Line {
        float top = 0.0f;
        float height = 0.0f;
        float width = 0.0f;  // without trailing spaces
        std::size_t firstGlyph = 0;
    };

    static float CharacterWidth(char32_t character, int fontSize);
    static float LineHeight(int fontSize, float lineSpacing);
    // The text with rich-text markup removed.
    static std::string StripRichText(std::string_view text);

    // Lays out the text; false when nothing could be drawn.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    const std::vector<Line>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int characterCountVisible() const { return static_cast<int>(glyphs_.size()); }
    int vertexCount() const { return static_cast<int>(glyphs_.size()) * 4; }
    std::vector<UIVertex> verts() const;
    // Bounds of the drawn glyphs.
    Rect rectExtents() const;

    // The widest line without wrapping; the height of all lines wrapped at the extents' width.
    static float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    static float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
};

}  // namespace engine
