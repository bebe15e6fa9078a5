#pragma once

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/Screens/ScreenSupport.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class InputField;
class Toggle;
}  // namespace engine

namespace zantrel {

class ZTInputRecordScrollView;
class ZTSmsCodeButtonTimerHandler;

// The Overseas select page: the game's own account, a guest and one button per provider the
// server enables. Template fields: closeButton, zantrelLoginButton, guestLoginButton,
// protocolContainer, protocolToggle, agreementButton, privacyProtocolButton,
// providerLoginContainer, facebookLoginButton, twitterLoginButton, googleLoginButton,
// appleLoginButton, wechatLoginButton, qqLoginButton, quorlaLoginButton. Main thread.
class SDKUILoginSelectView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> zantrelLoginButton;
    std::shared_ptr<engine::Button> guestLoginButton;
    std::shared_ptr<engine::GameObject> protocolContainer;
    std::shared_ptr<engine::Toggle> protocolToggle;
    std::shared_ptr<engine::Button> agreementButton;
    std::shared_ptr<engine::Button> privacyProtocolButton;
    std::shared_ptr<engine::GameObject> providerLoginContainer;
    std::shared_ptr<engine::Button> facebookLoginButton;
    std::shared_ptr<engine::Button> twitterLoginButton;
    std::shared_ptr<engine::Button> googleLoginButton;
    std::shared_ptr<engine::Button> appleLoginButton;
    std::shared_ptr<engine::Button> wechatLoginButton;
    std::shared_ptr<engine::Button> qqLoginButton;
    std::shared_ptr<engine::Button> quorlaLoginButton;

private:
    std::shared_ptr<engine::Button> ButtonOf(std::int32_t optionId) const;
    ButtonWiring wiring_;
};

// Pages 201 (password) and 202 (code): the account is a phone number in Mainland and an e-mail
// address in Overseas; leads on to register and retrieve. Template fields: emailInputField,
// emailPlaceholder, phoneInputField, phonePlaceholder, pwdContainer, pwdInputField,
// retrieveButton, registerButton, loginButton, smsCodeViewButton, pwdViewButton, closeButton,
// backButton, verifyCodeContainer, timerHandler, smsInputField, smsButton, recordScrollView.
class SDKUIEmailOrPhonePwdView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void FirstShow() override;
    void ApplyPage(const LoginUIPage& page) override;
    void Show() override;
    void Hide() override;
    void Show(bool isPwd, const std::string& account);

    void OnLogin();
    void OnSendCode();
    bool IsPwd() const { return isPwd; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::InputField> emailInputField;
    std::shared_ptr<engine::GameObject> emailPlaceholder;
    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::GameObject> phonePlaceholder;
    std::shared_ptr<engine::GameObject> pwdContainer;
    std::shared_ptr<engine::InputField> pwdInputField;
    std::shared_ptr<engine::Button> retrieveButton;
    std::shared_ptr<engine::Button> registerButton;
    std::shared_ptr<engine::Button> loginButton;
    std::shared_ptr<engine::Button> smsCodeViewButton;
    std::shared_ptr<engine::Button> pwdViewButton;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> backButton;
    std::shared_ptr<engine::GameObject> verifyCodeContainer;
    std::shared_ptr<ZTSmsCodeButtonTimerHandler> timerHandler;
    std::shared_ptr<engine::InputField> smsInputField;
    std::shared_ptr<engine::Button> smsButton;
    std::shared_ptr<ZTInputRecordScrollView> recordScrollView;
    bool isPwd = true;

protected:
    void Update() override;

private:
    std::shared_ptr<engine::InputField> AccountField() const;
    void HideHistoryButtons();
    ButtonWiring wiring_;
};

// Pages 203 (register) and 301 (retrieve): each mode with its own code field, send button and
// count-down. Template fields: backButton, closeButton, emailInputField, emailPlaceholder,
// phoneInputField, phonePlaceholder, pwdContainer, pwdInputField, newPwdContainer,
// newPwdInputField, verifyCodeContainer, timerHandler, smsInputField, smsButton,
// retrieveVCodeContainer, retTimerHandler, retSmsInputField, retSmsButton, registerButton,
// retrieveButton.
class SDKUIRegisterAndRetrieveView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    void Init() override;
    void DeInit() override;
    void ApplyPage(const LoginUIPage& page) override;
    void Show() override;
    void Hide() override;
    void Show(bool isRegister);

    void OnRegister();
    void OnRetrieve();
    void OnSendCode();
    bool IsRegister() const { return isRegister; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> backButton;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::InputField> emailInputField;
    std::shared_ptr<engine::GameObject> emailPlaceholder;
    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::GameObject> phonePlaceholder;
    std::shared_ptr<engine::GameObject> pwdContainer;
    std::shared_ptr<engine::InputField> pwdInputField;
    std::shared_ptr<engine::GameObject> newPwdContainer;
    std::shared_ptr<engine::InputField> newPwdInputField;
    std::shared_ptr<engine::GameObject> verifyCodeContainer;
    std::shared_ptr<ZTSmsCodeButtonTimerHandler> timerHandler;
    std::shared_ptr<engine::InputField> smsInputField;
    std::shared_ptr<engine::Button> smsButton;
    std::shared_ptr<engine::GameObject> retrieveVCodeContainer;
    std::shared_ptr<ZTSmsCodeButtonTimerHandler> retTimerHandler;
    std::shared_ptr<engine::InputField> retSmsInputField;
    std::shared_ptr<engine::Button> retSmsButton;
    std::shared_ptr<engine::Button> registerButton;
    std::shared_ptr<engine::Button> retrieveButton;
    bool isRegister = true;

protected:
    void Update() override;

private:
    std::shared_ptr<engine::InputField> AccountField() const;
    ButtonWiring wiring_;
};

// The inner sandbox account screen. Template fields: closeButton, commitButton,
// accountInputField, randomAccountButton.
class SDKUIInnerAccountView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static constexpr int kRandomLength = 15;
    static constexpr const char* kRandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::string RandomName();

    void OnCommit();
    void OnClose();
    void OnRandom();

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    ILoginInnerAccountHandler* UIHandler = nullptr;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::InputField> accountInputField;
    std::shared_ptr<engine::Button> randomAccountButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ButtonWiring wiring_;
};

// The inner account screen's instance "LoginInnerAccountView" (late calls after Close do nothing).
class InnerAccountScreen final : public IInnerAccountView {
public:
    static constexpr const char* kName = "LoginInnerAccountView";
    static std::shared_ptr<InnerAccountScreen> Load(ILoginInnerAccountHandler* handler);
    void Close() override;

private:
    std::weak_ptr<engine::GameObject> root_;
};

}  // namespace zantrel
