#include "UI/SDKUIComplianceCommitHandler.h"

#include "Agreement/UI/DialogSupport.h"
#include "GameObject.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "UI/Text.h"

namespace zantrel {

namespace {

void SetInteractable(const std::shared_ptr<engine::InputField>& field, bool on) {
    if (field) field->setInteractable(on);
}

void Decorate(const std::shared_ptr<engine::GameObject>& shown, const std::shared_ptr<engine::GameObject>& hidden) {
    DialogSupport::SetShown(shown, true);
    DialogSupport::SetShown(hidden, false);
}

}  // namespace

void SDKUIComplianceCommitHandler::Awake() {
    if (commitButton) buttonText = commitButton->GetComponentInChildren<engine::Text>();
}

void SDKUIComplianceCommitHandler::Start() {
    normalColor = engine::Color(0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1.0f);
    UpdateInputState();
}

void SDKUIComplianceCommitHandler::Update() { UpdateInputState(); }

void SDKUIComplianceCommitHandler::UpdateInputState() {
    if (isLocked) return;
    const auto filled = [](const std::shared_ptr<engine::InputField>& f) { return f && !f->text().empty(); };
    const bool ready = filled(nameInputField) && filled(idInputField);
    if (commitButton) commitButton->setInteractable(ready);
    if (buttonText) buttonText->setColor(ready ? engine::Color(1, 1, 1, 1) : normalColor);
}

void SDKUIComplianceCommitHandler::LockState() {
    isLocked = true;
    SetInteractable(nameInputField, false);
    SetInteractable(idInputField, false);
    if (commitButton) commitButton->setInteractable(false);
    if (buttonText) {
        buttonText->setColor(normalColor);
        buttonText->setText(kLockedText);
    }
}

void SDKUIComplianceCommitHandler::UnlockState() {
    isLocked = false;
    SetInteractable(nameInputField, true);
    SetInteractable(idInputField, true);
    if (buttonText) buttonText->setText(kCommitText);
    UpdateInputState();
}

void SDKUIComplianceCommitHandler::OnNameInputFieldNormalState() {
    Decorate(nameInputFieldNormalState, nameInputFieldFocusedState);
}
void SDKUIComplianceCommitHandler::OnNameInputFieldFocusedState() {
    Decorate(nameInputFieldFocusedState, nameInputFieldNormalState);
}
void SDKUIComplianceCommitHandler::OnIdInputFieldNormalState() {
    Decorate(idInputFieldNormalState, idInputFieldFocusedState);
}
void SDKUIComplianceCommitHandler::OnIdInputFieldFocusedState() {
    Decorate(idInputFieldFocusedState, idInputFieldNormalState);
}

bool SDKUIComplianceCommitHandler::InvokeEventMethod(std::string_view method, const engine::EventArgument&) {
    if (method == "OnNameInputFieldNormalState")
        OnNameInputFieldNormalState();
    else if (method == "OnNameInputFieldFocusedState")
        OnNameInputFieldFocusedState();
    else if (method == "OnIdInputFieldNormalState")
        OnIdInputFieldNormalState();
    else if (method == "OnIdInputFieldFocusedState")
        OnIdInputFieldFocusedState();
    else
        return false;
    return true;
}

void SDKUIComplianceCommitHandler::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "nameInputField", context, nameInputField);
    DialogSupport::ReadComponent(fields, "idInputField", context, idInputField);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadObject(fields, "nameInputFieldNormalState", context, nameInputFieldNormalState);
    DialogSupport::ReadObject(fields, "nameInputFieldFocusedState", context, nameInputFieldFocusedState);
    DialogSupport::ReadObject(fields, "idInputFieldNormalState", context, idInputFieldNormalState);
    DialogSupport::ReadObject(fields, "idInputFieldFocusedState", context, idInputFieldFocusedState);
}

}  // namespace zantrel
