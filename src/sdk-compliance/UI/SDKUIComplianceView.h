#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

#include <memory>

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace zantrel {

class IRealnameAuthentication;
class SDKUIComplianceCommitHandler;
class ToastUI;

// The real-name entry view (template "Compliance/ComplianceUI"): name and ID card number, the
// submit and the switch-account buttons. Neither the name nor the number goes to analytics or the
// log. Template fields: nameInputField, idInputField, commitButton, switchButton, commitHandler.
// Main thread.
class SDKUIComplianceView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static constexpr const char* PageName = "实名认证";
    static constexpr const char* kTemplatePath = "Compliance/ComplianceUI";

    // The component types the template names (checked each time; tests clear the registry).
    static void RegisterTypes();

    void OnCommitAction();
    void OnSwitchAction();

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::InputField> nameInputField;
    std::shared_ptr<engine::InputField> idInputField;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Button> switchButton;
    std::shared_ptr<SDKUIComplianceCommitHandler> commitHandler;
    std::weak_ptr<IRealnameAuthentication> RealnameAuthImpl;
    std::shared_ptr<ToastUI> toastUI;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetSwitchShown(bool shown);
};

}  // namespace zantrel
