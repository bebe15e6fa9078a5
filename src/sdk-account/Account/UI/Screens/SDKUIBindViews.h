#pragma once

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/ScreenSupport.h"
#include "Account/UI/Screens/SDKUIToast.h"
#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
class Timer;
}  // namespace engine

namespace zantrel {

class SDKUINewBindPhoneView;
class SDKUINewPhoneView;
class ZTSmsCodeButtonTimerHandler;

// The bind form (phone in Mainland, e-mail and password in Overseas) and the host of the two
// forced phone bind pages. Template fields: phoneBindTitle, emailBindTitle, closeButton,
// bindButton, sendCodeButton, timerHandler, emailInputField, phoneInputField, pwdInputField,
// codeInputField, oldBindView, newBindPhoneView, newSendCodeView. Main thread.
class SDKUIBindView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void RoloadBindPhoneUI(bool fored);
    void ReloadBindEmailUI();
    void GotoNewBindPhoneView();
    void GotoNewSendSmsCodeView(const std::string& phone);
    void OnSendCode();
    void OnBind();
    IBindViewUIHandler* GetHandler() const { return Handler; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::GameObject> phoneBindTitle;
    std::shared_ptr<engine::GameObject> emailBindTitle;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> bindButton;
    std::shared_ptr<engine::Button> sendCodeButton;
    std::shared_ptr<ZTSmsCodeButtonTimerHandler> timerHandler;
    std::shared_ptr<engine::InputField> emailInputField;
    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::InputField> pwdInputField;
    std::shared_ptr<engine::InputField> codeInputField;
    std::shared_ptr<engine::GameObject> oldBindView;
    std::shared_ptr<SDKUINewBindPhoneView> newBindPhoneView;
    std::shared_ptr<SDKUINewPhoneView> newSendCodeView;
    IBindViewUIHandler* Handler = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::InputField> AccountField() const;
    ButtonWiring wiring_;
    ToastUI toastUI_;
};

// Forced phone bind, page 1: the phone number. Template fields: mainBindView, phoneInputField,
// nextButton.
class SDKUINewBindPhoneView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void OnNext();
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    // The host form holds this page: held weakly, so the two do not keep each other alive.
    std::weak_ptr<SDKUIBindView> mainBindView;
    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::Button> nextButton;
    TolvaUIToast toast;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ButtonWiring wiring_;
};

// Forced phone bind, page 2: the SMS code typed into six boxes over a hidden field; the sixth
// character binds at once. Its own count-down "{0} 秒后可重新发送验证码" on real time, with the
// time away from the focus taken off. Template fields: mainBindView, mainInputField,
// contentText, warnText, sendCodeBtn, numberBtn (the boxes), backButton, timeSeconds.
class SDKUINewPhoneView final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    static constexpr int kCodeLength = 6;

    void SetContentPhoneNumber(const std::string& phone);
    void OnSendCode();
    void ResetTimer();
    void OnBack();
    int CurrentSeconds() const { return currentSeconds; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::weak_ptr<SDKUIBindView> mainBindView;  // weakly, as on page 1
    std::shared_ptr<engine::InputField> mainInputField;
    std::shared_ptr<engine::Text> contentText;
    std::shared_ptr<engine::GameObject> warnText;
    std::shared_ptr<engine::Button> sendCodeBtn;
    std::vector<std::shared_ptr<engine::Button>> numberBtn;
    std::shared_ptr<engine::Button> backButton;
    engine::Color enableTextColor;
    engine::Color disableTextColor;
    std::string phoneNumber;
    int timeSeconds = 60;
    int currentSeconds = 60;

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void Tick();
    void OnCodeChanged(const std::string& value);
    void BindNow();
    void SetSendButton(bool active, const engine::Color& color, const std::string& text);
    std::shared_ptr<engine::Timer> timer_;
    double lostFocusAt_ = -1.0;
    ButtonWiring wiring_;
};

// The bind screens' instance "TolvaBindView": late calls after Close (or after the instance was
// destroyed from outside) find nothing and do nothing.
class BindScreen final : public IBindView {
public:
    static constexpr const char* kName = "TolvaBindView";
    static std::shared_ptr<BindScreen> Load(IBindViewUIHandler* handler);
    void RoloadBindPhoneUI(bool forced) override;
    void ReloadBindEmailUI() override;
    void Close() override;
    std::shared_ptr<SDKUIBindView> View() const;

private:
    std::weak_ptr<engine::GameObject> root_;
    std::weak_ptr<SDKUIBindView> view_;
};

}  // namespace zantrel
