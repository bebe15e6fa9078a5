#pragma once

#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/SDKUIStatusViews.h"
#include "Agreement/UI/TolvaLinkText.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
class Timer;
class Toggle;
}  // namespace engine

namespace zantrel {

// The send-code button's count-down: "60s", "59s", ... "1s" on real time, then the button comes
// back with its text. Time spent without the application focus is taken off when it returns.
// Template fields: smsButton, smsText, timerSeconds. Main thread.
class ZTSmsCodeButtonTimerHandler final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void SendingStatus();
    void StartTimer();
    void ResetTimer();
    int seconds() const { return seconds_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> smsButton;
    std::shared_ptr<engine::Text> smsText;
    int timerSeconds = 60;

protected:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void Tick();
    void SetButtonActive(bool active);
    std::shared_ptr<engine::Timer> timer_;
    int seconds_ = 60;
    std::string smsTextValue_;
    double lostFocusAt_ = -1.0;
};

// The commit button's state: usable, with a white text, exactly while the account field and the
// mode's second field both hold text. Template fields: button, buttonText, phoneInputField,
// codeInputField, passwordInputField.
class SDKUINewLoginButton final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::Button> button;
    std::shared_ptr<engine::Text> buttonText;
    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::InputField> codeInputField;
    std::shared_ptr<engine::InputField> passwordInputField;
    bool IsPasswordLogin = false;

protected:
    void Start() override;
    void Update() override;
};

// Sits on the agreement sentence of the Mainland select page; the links are the view's.
class SDKUINewLoginTextLinkHandler final : public engine::Behaviour {
protected:
    void Start() override { toastUI_ = std::make_unique<ToastUI>(); }

private:
    std::unique_ptr<ToastUI> toastUI_;
};

// The Mainland select page: phone number and SMS code, or game account and password, behind the
// agreement box; the agreement pop-up runs a held action once accepted. The other ways in are the
// server's enabled items. Template fields: phoneInputField, codeInputField, pwdInputField,
// commitButton, agreeToggle, privacyPolicyText and agreeAlertText (link texts), agreeAlertView,
// agreeButton, cancelAgreeButton, sendCodeButton, timerHandler, codeRow, pwdRow,
// otherLoginContaniner, mobileCarrierButton, appleLoginButton, wechatLoginButton, qqLoginButton,
// quorlaLoginButton, douyinLoginButton, passwordSwitchButton, closeButton, and per field the
// normal, selected and tips states: phoneNormal, phoneSelected, phoneTips, codeNormal,
// codeSelected, codeTips, pwdNormal, pwdSelected, pwdTips.
class SDKUINewLoginView final : public SDKUILoginBase, public engine::ISerializableComponent {
public:
    static constexpr const char* PageName = "验证码登录";
    enum class FieldState { Normal, Selected, Tips };

    void Init() override;
    void DeInit() override;
    void FirstShow() override;
    void Hide() override;

    void OnCommitForm();
    void OnSendCodeButton();
    void OnSwitchMode();
    void OnCarrierButton();
    void OnCloseButton();
    void OnProviderButton(const std::shared_ptr<ILoginOptions>& option, const std::string& clickName);
    // A link of the agreement sentence (fromSentence) or of the pop-up: "#usage", "#privacy", "#child".
    void OnLinkClicked(const std::string& link, bool fromSentence);
    void OnAgreeAccept();
    void OnAgreeCancel();
    void ShowAgreeAlertView(std::function<void()> action);
    void ResetOtherLoginButtons();
    void SetPasswordMode(bool password);
    bool IsPasswordPage() const;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::InputField> phoneInputField;
    std::shared_ptr<engine::InputField> codeInputField;
    std::shared_ptr<engine::InputField> pwdInputField;
    std::shared_ptr<engine::Button> commitButton;
    std::shared_ptr<engine::Toggle> agreeToggle;
    std::shared_ptr<TolvaLinkText> privacyPolicyText;
    std::shared_ptr<TolvaLinkText> agreeAlertText;
    std::shared_ptr<engine::GameObject> agreeAlertView;
    std::shared_ptr<engine::Button> agreeButton;
    std::shared_ptr<engine::Button> cancelAgreeButton;
    std::shared_ptr<engine::Button> sendCodeButton;
    std::shared_ptr<ZTSmsCodeButtonTimerHandler> timerHandler;
    std::shared_ptr<engine::GameObject> codeRow;
    std::shared_ptr<engine::GameObject> pwdRow;
    std::shared_ptr<engine::GameObject> otherLoginContaniner;
    std::shared_ptr<engine::Button> mobileCarrierButton;
    std::shared_ptr<engine::Button> appleLoginButton;
    std::shared_ptr<engine::Button> wechatLoginButton;
    std::shared_ptr<engine::Button> qqLoginButton;
    std::shared_ptr<engine::Button> quorlaLoginButton;
    std::shared_ptr<engine::Button> douyinLoginButton;
    std::shared_ptr<engine::Button> passwordSwitchButton;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::GameObject> phoneNormal;
    std::shared_ptr<engine::GameObject> phoneSelected;
    std::shared_ptr<engine::GameObject> phoneTips;
    std::shared_ptr<engine::GameObject> codeNormal;
    std::shared_ptr<engine::GameObject> codeSelected;
    std::shared_ptr<engine::GameObject> codeTips;
    std::shared_ptr<engine::GameObject> pwdNormal;
    std::shared_ptr<engine::GameObject> pwdSelected;
    std::shared_ptr<engine::GameObject> pwdTips;
    bool autoCarrierLogin = false;

private:
    struct StateGroup {
        std::shared_ptr<engine::GameObject> normal, selected, tips;
    };
    static void SetFieldState(const StateGroup& group, FieldState state);
    StateGroup PhoneStates() const { return {phoneNormal, phoneSelected, phoneTips}; }
    StateGroup CodeStates() const { return {codeNormal, codeSelected, codeTips}; }
    StateGroup PwdStates() const { return {pwdNormal, pwdSelected, pwdTips}; }
    void WatchField(const std::shared_ptr<engine::InputField>& field, StateGroup (SDKUINewLoginView::*states)() const);
    std::shared_ptr<engine::Button> ButtonOf(std::int32_t optionId) const;
    void ShowIfSelectPage();
    std::shared_ptr<SDKUINewLoginButton> LoginButton() const;
    std::vector<std::pair<std::weak_ptr<engine::InputField>, std::pair<std::uint64_t, std::uint64_t>>> fieldTokens_;
    ButtonWiring wiring_;
    std::function<void()> pendingAgreementAction_;
};

}  // namespace zantrel
