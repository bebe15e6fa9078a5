#include "UI/RichLabel.h"

#include "UI/UiJson.h"

namespace engine {

void RichLabel::Deserialize(const runtime::Json& fields, TemplateContext& context) {
    Graphic::Deserialize(fields, context);
    UiJson::Read(fields, "text", text_);
}

}  // namespace engine
