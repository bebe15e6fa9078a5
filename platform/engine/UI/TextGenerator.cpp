#include "UI/TextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "UI/ColorUtility.h"
#include "Utf.h"

namespace engine {

namespace {

struct Char {
    char32_t cp;
    std::size_t source;
    float width;
    Color color;
    int size;
    bool bold;
    bool italic;
};

struct Style {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0;
    int italic = 0;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || (c != U'\n' && runtime::IsWhiteSpace(c)); }
bool IsWide(char32_t c) { return c >= 0x80; }

// A recognised tag at text[pos] ('<'): its length, and what it does to the style.
std::size_t MatchTag(std::string_view text, std::size_t pos, Style& style, const Color& base, int baseSize) {
    std::size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return 0;
    std::string_view tag = text.substr(pos + 1, close - pos - 1);
    std::size_t length = close - pos + 1;
    if (tag == "b") {
        ++style.bold;
        return length;
    }
    if (tag == "/b") {
        if (style.bold == 0) return 0;
        --style.bold;
        return length;
    }
    if (tag == "i") {
        ++style.italic;
        return length;
    }
    if (tag == "/i") {
        if (style.italic == 0) return 0;
        --style.italic;
        return length;
    }
    if (tag == "/color") {
        if (style.colors.empty()) return 0;
        style.colors.pop_back();
        return length;
    }
    if (tag == "/size") {
        if (style.sizes.empty()) return 0;
        style.sizes.pop_back();
        return length;
    }
    auto value = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (tag.substr(0, prefix.size()) != prefix) return std::nullopt;
        std::string_view v = tag.substr(prefix.size());
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (auto v = value("color=")) {
        Color c;
        if (!ColorUtility::TryParseHtmlString(*v, c)) return 0;
        style.colors.push_back(c);
        return length;
    }
    if (auto v = value("size=")) {
        if (v->empty() || v->size() > 4) return 0;
        int n = 0;
        for (char ch : *v) {
            if (ch < '0' || ch > '9') return 0;
            n = n * 10 + (ch - '0');
        }
        (void)baseSize;
        style.sizes.push_back(n);
        return length;
    }
    (void)base;
    return 0;
}

std::vector<Char> Parse(std::string_view text, const TextGenerationSettings& s) {
    std::vector<Char> out;
    Style style;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (s.richText && text[pos] == '<') {
            if (std::size_t n = MatchTag(text, pos, style, s.color, s.fontSize)) {
                pos += n;
                continue;
            }
        }
        std::size_t used = 0;
        char32_t cp = runtime::DecodeUtf8(text, pos, &used);
        int size = style.sizes.empty() ? s.fontSize : style.sizes.back();
        Color color = style.colors.empty() ? s.color : style.colors.back();
        bool bold = style.bold > 0 || s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
        bool italic = style.italic > 0 || s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
        out.push_back(
            {cp, pos, cp == U'\n' ? 0.0f : TextGenerator::CharacterWidth(cp, size), color, size, bold, italic});
        pos += used ? used : 1;
    }
    return out;
}

// Lines of character indices.
std::vector<std::vector<std::size_t>> Break(const std::vector<Char>& chars, bool wrap, float maxWidth) {
    std::vector<std::vector<std::size_t>> lines(1);
    float width = 0.0f;         // of the current line, trailing spaces included
    float contentWidth = 0.0f;  // without trailing spaces
    auto newLine = [&] {
        lines.emplace_back();
        width = 0.0f;
        contentWidth = 0.0f;
    };
    std::size_t i = 0;
    while (i < chars.size()) {
        const Char& c = chars[i];
        if (c.cp == U'\n') {
            newLine();
            ++i;
            continue;
        }
        if (IsSpace(c.cp)) {
            lines.back().push_back(i);
            width += c.width;
            ++i;
            continue;
        }
        // A unit: one wide character, or a run of narrow non-space characters.
        std::size_t end = i + 1;
        if (!IsWide(c.cp)) {
            while (end < chars.size() && !IsWide(chars[end].cp) && !IsSpace(chars[end].cp) && chars[end].cp != U'\n')
                ++end;
        }
        float unit = 0.0f;
        for (std::size_t k = i; k < end; ++k) unit += chars[k].width;
        if (wrap && !lines.back().empty() && width + unit > maxWidth + 0.001f) {
            bool onlySpaces = contentWidth == 0.0f;
            if (!onlySpaces) newLine();
        }
        if (wrap && unit > maxWidth + 0.001f) {
            // Wider than a line: break between its characters.
            for (std::size_t k = i; k < end; ++k) {
                if (!lines.back().empty() && contentWidth > 0.0f && width + chars[k].width > maxWidth + 0.001f)
                    newLine();
                lines.back().push_back(k);
                width += chars[k].width;
                contentWidth = width;
            }
        } else {
            for (std::size_t k = i; k < end; ++k) lines.back().push_back(k);
            width += unit;
            contentWidth = width;
        }
        i = end;
    }
    return lines;
}

}  // namespace

float TextGenerator::CharacterWidth(char32_t character, int fontSize) {
    return static_cast<float>(fontSize) * (character < 0x80 ? 0.5f : 1.0f);
}

float TextGenerator::LineHeight(int fontSize, float lineSpacing) {
    return static_cast<float>(fontSize) * 1.2f * lineSpacing;
}

std::string TextGenerator::StripRichText(std::string_view text) {
    TextGenerationSettings s;
    std::string out;
    for (const Char& c : Parse(text, s)) runtime::AppendUtf8(out, c.cp);
    return out;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    glyphs_.clear();
    lines_.clear();
    std::vector<Char> chars = Parse(text, s);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto broken = Break(chars, wrap, std::max(0.0f, s.generationExtents.x));
    float lineHeight = LineHeight(s.fontSize, s.lineSpacing);
    float W = s.generationExtents.x, H = s.generationExtents.y;
    std::size_t kept = broken.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        while (kept < broken.size() &&
               static_cast<float>(kept) * lineHeight + static_cast<float>(s.fontSize) <= H + 0.001f)
            ++kept;
    }
    float total = static_cast<float>(kept) * lineHeight;
    float xMin = -s.pivot.x * W;
    float yMax = (1.0f - s.pivot.y) * H;
    float top = yMax - (H - total) * VerticalFraction(s.textAnchor);
    float hFrac = HorizontalFraction(s.textAnchor);
    for (std::size_t l = 0; l < kept; ++l) {
        const auto& idx = broken[l];
        float full = 0.0f, content = 0.0f;
        for (std::size_t k : idx) {
            full += chars[k].width;
            if (!IsSpace(chars[k].cp)) content = full;
        }
        Line line;
        line.top = top - static_cast<float>(l) * lineHeight;
        line.height = lineHeight;
        line.width = content;
        line.firstGlyph = glyphs_.size();
        float pen = xMin + (W - content) * hFrac;
        for (std::size_t k : idx) {
            const Char& c = chars[k];
            if (!IsSpace(c.cp)) {
                Glyph g;
                g.character = c.cp;
                g.sourceIndex = c.source;
                g.line = static_cast<int>(l);
                g.rect = Rect(pen, line.top - lineHeight, c.width, lineHeight);
                g.color = c.color;
                g.fontSize = c.size;
                g.bold = c.bold;
                g.italic = c.italic;
                glyphs_.push_back(g);
            }
            pen += c.width;
        }
        lines_.push_back(line);
    }
    return !glyphs_.empty();
}

std::vector<UIVertex> TextGenerator::verts() const {
    std::vector<UIVertex> out;
    out.reserve(glyphs_.size() * 4);
    for (const Glyph& g : glyphs_) {
        Color32 c = g.color;
        out.push_back({{g.rect.xMin(), g.rect.yMax(), 0.0f}, c, {0.0f, 1.0f}});
        out.push_back({{g.rect.xMax(), g.rect.yMax(), 0.0f}, c, {1.0f, 1.0f}});
        out.push_back({{g.rect.xMax(), g.rect.yMin(), 0.0f}, c, {1.0f, 0.0f}});
        out.push_back({{g.rect.xMin(), g.rect.yMin(), 0.0f}, c, {0.0f, 0.0f}});
    }
    return out;
}

Rect TextGenerator::rectExtents() const {
    if (glyphs_.empty()) return {};
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (const Glyph& g : glyphs_) {
        x0 = std::min(x0, g.rect.xMin());
        y0 = std::min(y0, g.rect.yMin());
        x1 = std::max(x1, g.rect.xMax());
        y1 = std::max(y1, g.rect.yMax());
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    std::vector<Char> chars = Parse(text, settings);
    float best = 0.0f;
    for (const auto& line : Break(chars, false, 0.0f)) {
        float full = 0.0f, content = 0.0f;
        for (std::size_t k : line) {
            full += chars[k].width;
            if (!IsSpace(chars[k].cp)) content = full;
        }
        best = std::max(best, content);
    }
    return best;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (text.empty()) return 0.0f;
    std::vector<Char> chars = Parse(text, settings);
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = Break(chars, wrap, std::max(0.0f, settings.generationExtents.x));
    return static_cast<float>(lines.size()) * LineHeight(settings.fontSize, settings.lineSpacing);
}

}  // namespace engine
