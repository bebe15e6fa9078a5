#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "RoutineHandle.h"
#include "UI/IEventTarget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace zantrel {

// The loading indicator: spins circleView about the axis out of the screen, clockwise, by
// rotationSpeed degrees per second of frame time while shown. Template fields: circleView,
// rotationSpeed. Main thread.
class SDKUILoading final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Show();
    void Hide();
    bool isShow() const { return isShow_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::GameObject> circleView;
    float rotationSpeed = 200.0f;

private:
    engine::RoutineHandle spin_;
    bool isShow_ = false;
};

// One choice of an alert: its label and what it does (may be empty).
struct AlertActionItem {
    std::string label;
    std::function<void()> clickAction;
};

// The alert dialog: title, content and up to two buttons. A click hides the dialog, runs that
// button's action and destroys the dialog. Buttons reach it by method name: "OnCancelClick",
// "OnOkClick". Template fields: titleLabel, contentLabel, cancelButton, okButton. Main thread.
class SDKUIAlert final : public engine::Behaviour, public engine::ISerializableComponent, public engine::IEventTarget {
public:
    void Show(const std::string& title, const std::string& content, const AlertActionItem* cancelItem,
              const AlertActionItem* okItem);
    void OnCancelClick();
    void OnOkClick();

    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& argument) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Text> titleLabel;
    std::shared_ptr<engine::Text> contentLabel;
    std::shared_ptr<engine::Button> cancelButton;
    std::shared_ptr<engine::Button> okButton;
    std::function<void()> cancelAction;
    std::function<void()> okAction;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Clicked(std::function<void()> action);
};

// The alert dialog "TolvaSDK/UI/AlertView", a new instance "AlertView" per call. Without either
// item the dialog gets one button "好的" that only closes it. Main thread, with a Player.
class Alert {
public:
    static constexpr const char* kTemplate = "TolvaSDK/UI/AlertView";
    static std::shared_ptr<SDKUIAlert> Show(const std::string& title, const std::string& content,
                                            const AlertActionItem* cancelItem = nullptr,
                                            const AlertActionItem* okItem = nullptr);
};

}  // namespace zantrel
