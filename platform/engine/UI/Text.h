#pragma once

#include <memory>
#include "SceneRevision.h"
#include <string>

#include "UI/Font.h"
#include "UI/FontStyle.h"
#include "UI/Graphic.h"
#include "UI/ILayoutElement.h"
#include "UI/TextAnchor.h"
#include "UI/TextGenerationSettings.h"
#include "UI/TextGenerator.h"

namespace engine {

// A text label. Measured and laid out by TextGenerator's fixed metric (see there); its mesh is
// four vertices per visible glyph, so the glyph boxes of the last build (cachedTextGenerator)
// let code hit-test parts of the text. Layout sizes: preferred width is the widest unwrapped
// line, preferred height the wrapped lines at the current width. Template fields: text, font,
// fontSize, fontStyle, alignment, supportRichText, horizontalOverflow, verticalOverflow,
// lineSpacing, resizeTextForBestFit (kept), and Graphic's. Main thread only.
class Text : public Graphic, public ILayoutElement {
public:
    Text();

    const std::string& text() const { return text_; }
    virtual void setText(std::string value);
    const std::shared_ptr<Font>& font() const { return font_; }
    // Texts draw with their font's material and glyph texture.
    const void* materialKey() const override { return font_.get(); }
    const void* textureKey() const override { return font_.get(); }
    void setFont(std::shared_ptr<Font> font);
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor anchor);
    bool supportRichText() const { return supportRichText_; }
    void setSupportRichText(bool value);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void setHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void setVerticalOverflow(VerticalWrapMode mode);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float value);
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void setResizeTextForBestFit(bool value) { resizeTextForBestFit_ = value; }

    // The text without rich-text markup (when rich text is on).
    // The text as drawn: rich-text tags removed when they apply. Widgets with markup of their own
    // (links) give their drawn form.
    virtual std::string plainText() const;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the last mesh build.
    const TextGenerator& cachedTextGenerator() const { return generator_; }

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // For subclasses that draw a transformed text: changes the text without marking the mesh dirty.
    void setTextWithoutDirty(std::string value) {
        text_ = std::move(value);
        SceneRevision::Bump();
    }

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool supportRichText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool resizeTextForBestFit_ = false;
    TextGenerator generator_;
};

}  // namespace engine
