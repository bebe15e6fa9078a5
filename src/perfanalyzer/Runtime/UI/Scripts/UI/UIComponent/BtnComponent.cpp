/*
 * Turns pointer presses and releases on the widget's object into observer calls. Registering an
 * observer initialises the widget on first use, which looks up the button and adds the pointer
 * entries. Each kind of observer has one slot, so a later registration replaces the earlier one.
 */
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"

#include <utility>

#include "GameObject.h"
#include "Runtime/UI/Scripts/Utils/ConsoleButtonUtil.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/Button.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

void BtnComponent::Init() {
    if (isInit_) return;
    isInit_ = true;
    auto object = gameObject();
    // Without an object or a Button on it, btn_ is null; the observers do not depend on it.
    btn_ = object ? object->GetComponent<engine::Button>() : nullptr;
    // The entries hold the widget weakly: they stay on the object after Clear.
    std::weak_ptr<BtnComponent> weak = std::static_pointer_cast<BtnComponent>(shared_from_this());
    ConsoleButtonUtil::AddTriggerListener(object, engine::EventTriggerType::PointerDown,
                                          [weak](engine::BaseEventData& data) {
                                              if (auto self = weak.lock()) self->OnDownCallBack(data);
                                          });
    ConsoleButtonUtil::AddTriggerListener(object, engine::EventTriggerType::PointerUp,
                                          [weak](engine::BaseEventData& data) {
                                              if (auto self = weak.lock()) self->OnUpCallBack(data);
                                          });
}

void BtnComponent::AddOnClick(std::function<void()> callBack) {
    Init();
    onClick_ = std::move(callBack);
}

void BtnComponent::AddOnDownUp(std::function<void(bool)> callBack) {
    Init();
    onDownUp_ = std::move(callBack);
}

void BtnComponent::SetName(const std::string& name) {
    if (TxtName) TxtName->setText(name);
}

void BtnComponent::Clear() {
    if (!isInit_) return;
    btn_.reset();
    // With the slots empty, a press or release that still arrives does nothing.
    onClick_ = nullptr;
    onDownUp_ = nullptr;
    isInit_ = false;
}

void BtnComponent::OnDownCallBack(engine::BaseEventData&) {
    if (auto callBack = onDownUp_) callBack(true);
}

void BtnComponent::OnUpCallBack(engine::BaseEventData&) {
    // Copies: an observer may replace or clear the widget's observers.
    if (auto callBack = onDownUp_) callBack(false);
    // Read only after the release observer has returned: if that observer calls Clear, the click
    // is dropped, and if it sets a new click observer, the new one runs.
    if (auto callBack = onClick_) callBack();
}

void BtnComponent::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtName", context, TxtName);
}

}  // namespace zantrel::perfanalyzer
