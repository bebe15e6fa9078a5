#pragma once

#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/Screens/ScreenSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace zantrel {

// Page 406: the account is in its deletion cooldown. The old layout (Overseas) has recall and
// switch buttons, the new one (Mainland) activeBtn and otherBtn. Template fields: oldView, newView,
// closeButton, contentLabel, recallButton, switchButton, activeBtn, otherBtn.
class SDKUICoolDownTipsView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Show() override;
    void ApplyPage(const LoginUIPage& page) override { Content = page.Extra; }
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::GameObject> oldView;
    std::shared_ptr<engine::GameObject> newView;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Text> contentLabel;
    std::shared_ptr<engine::Button> recallButton;
    std::shared_ptr<engine::Button> switchButton;
    std::shared_ptr<engine::Button> activeBtn;
    std::shared_ptr<engine::Button> otherBtn;
    std::string Content;

private:
    ButtonWiring wiring_;
};

// Page 401: login is restricted or the account banned. Template fields: closeButton, contentText,
// otherLoginButton, contactButton.
class SDKUILoginLimitView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Show() override;
    void ApplyPage(const LoginUIPage& page) override { Content = page.Extra; }
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Text> contentText;
    std::shared_ptr<engine::Button> otherLoginButton;
    std::shared_ptr<engine::Button> contactButton;
    std::string Content;

private:
    ButtonWiring wiring_;
};

}  // namespace zantrel
