#include "UI/Selectable.h"

#include "Content/TemplateContext.h"
#include "GameObject.h"
#include "UI/CanvasGroup.h"
#include "UI/EventSystem.h"
#include "UI/UiJson.h"

namespace engine {

bool Selectable::IsInteractable() const {
    auto go = gameObject();
    return interactable_ && isActiveAndEnabled() && go && CanvasGroup::GroupAllowsInteraction(*go);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        if (EventSystem* es = e.eventSystem() ? e.eventSystem() : EventSystem::current())
            es->SetSelectedGameObject(gameObject(), &e);
    }
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { selected_ = true; }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; }

void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    selected_ = false;
}

void Selectable::Deserialize(const runtime::Json& f, TemplateContext& context) {
    UiJson::Read(f, "interactable", interactable_);
    if (const auto* ref = UiJson::Member(f, "targetGraphic")) {
        auto g = std::dynamic_pointer_cast<Graphic>(context.ComponentRef(*ref));
        if (g) targetGraphic_ = g;
    }
}

}  // namespace engine
