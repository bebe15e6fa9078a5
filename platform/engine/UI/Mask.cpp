#include "UI/Mask.h"

#include "UI/UiJson.h"

namespace engine {

void Mask::Deserialize(const runtime::Json& fields, TemplateContext&) {
    UiJson::Read(fields, "showMaskGraphic", showMaskGraphic);
}

}  // namespace engine
