#include "IMGUI/GUIStyle.h"

#include <algorithm>

#include "UI/TextGenerator.h"
#include "UI/Texture2D.h"

namespace engine {

namespace {

TextGenerationSettings Settings(const GUIStyle& s, float width, bool wrap) {
    TextGenerationSettings t;
    t.fontSize = s.effectiveFontSize();
    t.fontStyle = s.fontStyle;
    t.richText = s.richText;
    t.textAnchor = s.alignment;
    t.horizontalOverflow = wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    t.verticalOverflow = VerticalWrapMode::Overflow;
    t.generationExtents = {width, 0.0f};
    return t;
}

}  // namespace

float GUIStyle::lineHeight() const { return TextGenerator::LineHeight(effectiveFontSize(), 1.0f); }

Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
    float w = TextGenerator::GetPreferredWidth(content.text, Settings(*this, 0.0f, false));
    float h = content.text.empty() ? lineHeight()
                                   : TextGenerator::GetPreferredHeight(content.text, Settings(*this, 0.0f, false));
    if (content.image) {
        w += static_cast<float>(content.image->width());
        h = std::max(h, static_cast<float>(content.image->height()));
    }
    Vector2 size(w + static_cast<float>(padding.horizontal()), h + static_cast<float>(padding.vertical()));
    if (fixedWidth > 0.0f) size.x = fixedWidth;
    if (fixedHeight > 0.0f) size.y = fixedHeight;
    return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    float inner = std::max(0.0f, width - static_cast<float>(padding.horizontal()));
    float h = content.text.empty() ? lineHeight()
                                   : TextGenerator::GetPreferredHeight(content.text, Settings(*this, inner, wordWrap));
    return h + static_cast<float>(padding.vertical());
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const {
    maxWidth = CalcSize(content).x;
    minWidth = wordWrap
                   ? static_cast<float>(padding.horizontal()) + TextGenerator::CharacterWidth(U'W', effectiveFontSize())
                   : maxWidth;
}

const GUIStyle& GUIStyle::none() {
    static const GUIStyle style("none");
    return style;
}

}  // namespace engine
