#pragma once

#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"
#include "UI/IEventTarget.h"

#include <memory>

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace zantrel {

// The real-name view's submit button: usable, with a white text, exactly while both inputs hold
// text; locked (inputs and button unusable, "认证中...") while a submission runs. The inputs'
// focus events reach it by method name: "OnNameInputFieldNormalState", "OnNameInputFieldFocusedState",
// "OnIdInputFieldNormalState", "OnIdInputFieldFocusedState". Template fields: nameInputField,
// idInputField, commitButton, nameInputFieldNormalState, nameInputFieldFocusedState,
// idInputFieldNormalState, idInputFieldFocusedState. Main thread.
class SDKUIComplianceCommitHandler final : public engine::Behaviour,
                                           public engine::ISerializableComponent,
                                           public engine::IEventTarget {
public:
    static constexpr const char* kCommitText = "提交验证";
    static constexpr const char* kLockedText = "认证中...";

    void UpdateInputState();
    void LockState();
    void UnlockState();
    void OnNameInputFieldNormalState();
    void OnNameInputFieldFocusedState();
    void OnIdInputFieldNormalState();
    void OnIdInputFieldFocusedState();

    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& argument) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::InputField> nameInputField;
    std::shared_ptr<engine::InputField> idInputField;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Text> buttonText;
    engine::Color normalColor{0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1.0f};
    std::shared_ptr<engine::GameObject> nameInputFieldNormalState;
    std::shared_ptr<engine::GameObject> nameInputFieldFocusedState;
    std::shared_ptr<engine::GameObject> idInputFieldNormalState;
    std::shared_ptr<engine::GameObject> idInputFieldFocusedState;
    bool isLocked = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace zantrel
