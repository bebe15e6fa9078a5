#include "UI/Toggle.h"
#include "SceneRevision.h"

#include "Content/TemplateContext.h"
#include "UI/ToggleGroup.h"
#include "UI/UiJson.h"

namespace engine {

Toggle::~Toggle() {
    if (auto g = group_.lock()) g->UnregisterToggle(this);
}

ToggleGroup* Toggle::group() const { return group_.lock().get(); }

void Toggle::setGroup(const std::shared_ptr<ToggleGroup>& group) {
    if (auto old = group_.lock()) old->UnregisterToggle(this);
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::setGraphic(const std::shared_ptr<Graphic>& g) {
    graphic_ = g;
    PlayEffect();
}

void Toggle::PlayEffect() {
    if (auto g = graphic_.lock()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    SceneRevision::Bump();
    isOn_ = value;
    auto group = group_.lock();
    if (group && isActiveAndEnabled()) {
        if (isOn_ || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
            isOn_ = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect();
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::InternalToggle() {
    if (!IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    if (auto g = group_.lock()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this, false);
    }
    PlayEffect();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (auto g = group_.lock()) g->UnregisterToggle(this);
}

void Toggle::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Selectable::Deserialize(f, context);
    UiJson::Read(f, "isOn", isOn_);
    if (const auto* ref = UiJson::Member(f, "graphic"))
        graphic_ = std::dynamic_pointer_cast<Graphic>(context.ComponentRef(*ref));
    if (const auto* ref = UiJson::Member(f, "group")) group_ = context.ComponentRef<ToggleGroup>(*ref);
    if (f.is_object() && f.contains("onValueChanged")) {
        onValueChanged_.SetPersistentCalls(PersistentCall::ListFromJson(f["onValueChanged"], context));
    }
    PlayEffect();
}

}  // namespace engine
