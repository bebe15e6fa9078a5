#pragma once

#include <string>

#include "UI/Graphic.h"

namespace engine {

// The rich-text label of the engine's rich-text package: a text with markup tags ("<b>",
// "<color=#f00>", ...) kept as written. It is its own graphic, not a Text, and is registered
// with the type registry as "RichText.RichLabel" with the property "text" (code that does not
// link the package reads the text through TypeRegistry::ReadProperty). Headless, it draws its
// rectangle. Template fields: text, and Graphic's. Main thread only.
class RichLabel : public Graphic {
public:
    static constexpr const char* kPackage = "RichText";
    static constexpr const char* kTypeName = "RichText.RichLabel";

    const std::string& text() const { return text_; }
    void setText(std::string value) {
        text_ = std::move(value);
        SetVerticesDirty();
    }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    std::string text_;
};

}  // namespace engine
