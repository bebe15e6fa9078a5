/*
 * Runs a stored observer when the box is clicked, while the tick mark and its flag change only
 * through SetCheckState. Registering an observer initialises the box on first use, and after Clear
 * the next registration sets it up afresh.
 */
#include "Runtime/UI/Scripts/UI/UIComponent/BtnCheck.h"

#include <utility>

#include "GameObject.h"
#include "Runtime/UI/Scripts/Utils/ConsoleButtonUtil.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

void BtnCheck::Init() {
    if (isInit_) return;
    isInit_ = true;
    SetCheckState(false);
    // The listener holds the box weakly, so it does not keep the box alive and a late click finds
    // nothing to call.
    std::weak_ptr<BtnCheck> weak = std::static_pointer_cast<BtnCheck>(shared_from_this());
    ConsoleButtonUtil::AddTriggerListener(gameObject(), engine::EventTriggerType::PointerClick,
                                          [weak](engine::BaseEventData& data) {
                                              if (auto self = weak.lock()) self->OnDownCallBack(data);
                                          });
}

void BtnCheck::AddClickCallBack(std::function<void()> callBack) {
    Init();
    onCheck_ = std::move(callBack);
}

void BtnCheck::OnDownCallBack(engine::BaseEventData&) {
    // Calls a copy, so the observer can replace or clear onCheck_ while it is running.
    if (auto callBack = onCheck_) callBack();
}

void BtnCheck::SetCheckState(bool isTrue) {
    isCheck_ = isTrue;
    if (engine::IsAlive(CheckBox)) CheckBox->SetActive(isTrue);
}

void BtnCheck::SetInfo(const std::string& info) {
    if (TxtInfo) TxtInfo->setText(info);
}

void BtnCheck::Clear() {
    onCheck_ = nullptr;
    isInit_ = false;
    ConsoleButtonUtil::RemoveTriggerListener(gameObject());
}

void BtnCheck::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Object(fields, "CheckBox", context, CheckBox);
}

}  // namespace zantrel::perfanalyzer
