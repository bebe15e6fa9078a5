#include "UI/Button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Selectable::Deserialize(f, context);
    if (f.is_object() && f.contains("onClick"))
        onClick_.SetPersistentCalls(PersistentCall::ListFromJson(f["onClick"], context));
}

}  // namespace engine
