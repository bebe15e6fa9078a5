#include "UI/Text.h"

#include "UI/RectTransform.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

Text::Text() : font_(Font::Default()) {}

void Text::setText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    SetVerticesDirty();
}

void Text::setFont(std::shared_ptr<Font> font) {
    font_ = font ? std::move(font) : Font::Default();
    SetAllDirty();
}

void Text::setFontSize(int size) {
    fontSize_ = size < 0 ? 0 : size;
    SetAllDirty();
}

void Text::setFontStyle(FontStyle style) {
    fontStyle_ = style;
    SetAllDirty();
}

void Text::setAlignment(TextAnchor anchor) {
    alignment_ = anchor;
    SetVerticesDirty();
}

void Text::setSupportRichText(bool value) {
    supportRichText_ = value;
    SetAllDirty();
}

void Text::setHorizontalOverflow(HorizontalWrapMode mode) {
    horizontalOverflow_ = mode;
    SetAllDirty();
}

void Text::setVerticalOverflow(VerticalWrapMode mode) {
    verticalOverflow_ = mode;
    SetAllDirty();
}

void Text::setLineSpacing(float value) {
    lineSpacing_ = value;
    SetAllDirty();
}

std::string Text::plainText() const { return supportRichText_ ? TextGenerator::StripRichText(text_) : text_; }

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.generationExtents = extents;
    auto rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    s.color = color();
    return s;
}

float Text::preferredWidth() const {
    auto s = GetGenerationSettings({});
    return TextGenerator::GetPreferredWidth(text_, s);
}

float Text::preferredHeight() const {
    auto rt = rectTransform();
    auto s = GetGenerationSettings({rt ? rt->rect().width : 0.0f, 0.0f});
    return TextGenerator::GetPreferredHeight(text_, s);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    auto rt = rectTransform();
    if (!rt) return;
    auto s = GetGenerationSettings(rt->rect().size());
    s.color.a *= rendererAlpha();
    generator_.Populate(text_, s);
    auto verts = generator_.verts();
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4)
        vh.AddUIVertexQuad({verts[i], verts[i + 1], verts[i + 2], verts[i + 3]});
}

void Text::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Graphic::Deserialize(f, context);
    UiJson::Read(f, "text", text_);
    std::string fontName;
    UiJson::Read(f, "font", fontName);
    if (!fontName.empty()) font_ = Font::Get(fontName);
    UiJson::Read(f, "fontSize", fontSize_);
    UiJson::ReadEnum(f, "fontStyle", fontStyle_, FontStyleFromName);
    UiJson::ReadEnum(f, "alignment", alignment_, TextAnchorFromName);
    UiJson::Read(f, "supportRichText", supportRichText_);
    UiJson::ReadEnum(f, "horizontalOverflow", horizontalOverflow_,
                     [](std::string_view n) -> std::optional<HorizontalWrapMode> {
                         if (runtime::EqualsIgnoreCaseAscii(n, "Wrap")) return HorizontalWrapMode::Wrap;
                         if (runtime::EqualsIgnoreCaseAscii(n, "Overflow")) return HorizontalWrapMode::Overflow;
                         return std::nullopt;
                     });
    UiJson::ReadEnum(f, "verticalOverflow", verticalOverflow_,
                     [](std::string_view n) -> std::optional<VerticalWrapMode> {
                         if (runtime::EqualsIgnoreCaseAscii(n, "Truncate")) return VerticalWrapMode::Truncate;
                         if (runtime::EqualsIgnoreCaseAscii(n, "Overflow")) return VerticalWrapMode::Overflow;
                         return std::nullopt;
                     });
    UiJson::Read(f, "lineSpacing", lineSpacing_);
    UiJson::Read(f, "resizeTextForBestFit", resizeTextForBestFit_);
    SetAllDirty();
}

}  // namespace engine
