#include "Account/UI/Screens/SDKUINewLoginView.h"

#include "Account/Analysis/InnerAnalysis.h"
#include "Account/UI/LoginUI.h"
#include "Agreement/UI/DialogSupport.h"
#include "Configuration/AppServerConfig.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Time.h"
#include "Timers/TimerService.h"
#include "UI/Button.h"
#include "UI/Graphic.h"
#include "UI/InputField.h"
#include "UI/Text.h"
#include "UI/Toggle.h"
#include "UI/UiJson.h"
#include "Utf.h"

#include <cmath>

namespace zantrel {

namespace {

constexpr std::int32_t kCarrierOption = 13;   // carrier one-tap
constexpr std::int32_t kPasswordOption = 15;  // game account and password

std::string Localized(const std::string& key, const std::string& fallback) {
    auto localization = ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization);
    if (!localization) return fallback;
    auto text = localization->GetLocalizedString(key);
    return text.empty() || text == key ? fallback : text;
}

std::string Compact(const runtime::Json& json) { return json.dump(); }

void SetPlaceholder(const std::shared_ptr<engine::InputField>& field, const std::string& text) {
    if (!field) return;
    if (auto label = std::dynamic_pointer_cast<engine::Text>(field->placeholder())) label->setText(text);
}

}  // namespace

// ---- count-down ----

void ZTSmsCodeButtonTimerHandler::Awake() {
    seconds_ = timerSeconds;
    if (smsText) smsTextValue_ = smsText->text();
    std::weak_ptr<ZTSmsCodeButtonTimerHandler> weak = std::static_pointer_cast<ZTSmsCodeButtonTimerHandler>(shared_from_this());
    timer_ = engine::TimerService::Register(
        1.0, [weak] { if (auto self = weak.lock()) self->Tick(); }, true, true, gameObject());
    timer_->Pause();
}

void ZTSmsCodeButtonTimerHandler::OnDestroy() {
    if (timer_) timer_->Cancel();
}

void ZTSmsCodeButtonTimerHandler::SetButtonActive(bool active) {
    if (smsButton) smsButton->setInteractable(active);
}

void ZTSmsCodeButtonTimerHandler::SendingStatus() {
    SetButtonActive(false);
    if (smsText) {
        smsTextValue_ = smsText->text();
        smsText->setText(Localized("account.login.sending.code.title", "发送中"));
    }
}

void ZTSmsCodeButtonTimerHandler::StartTimer() {
    SetButtonActive(false);
    if (smsText) smsText->setText(std::to_string(seconds_) + "s");
    if (timer_) timer_->Resume();
}

void ZTSmsCodeButtonTimerHandler::Tick() {
    seconds_ -= 1;
    if (seconds_ <= 0) {
        ResetTimer();
        return;
    }
    if (smsText) smsText->setText(std::to_string(seconds_) + "s");
}

void ZTSmsCodeButtonTimerHandler::ResetTimer() {
    if (timer_) timer_->Pause();
    seconds_ = timerSeconds;
    SetButtonActive(true);
    if (smsText) smsText->setText(smsTextValue_);
}

void ZTSmsCodeButtonTimerHandler::OnApplicationFocus(bool hasFocus) {
    if (!timer_ || timer_->isPaused() || timer_->isCancelled()) return;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!hasFocus) {
        lostFocusAt_ = now;
        return;
    }
    if (lostFocusAt_ < 0) return;
    const double away = now - lostFocusAt_;
    lostFocusAt_ = -1.0;
    if (away >= seconds_) ResetTimer();
    else seconds_ = static_cast<int>(std::trunc(seconds_ - away));
}

void ZTSmsCodeButtonTimerHandler::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "smsButton", context, smsButton);
    DialogSupport::ReadComponent(fields, "smsText", context, smsText);
    engine::UiJson::Read(fields, "timerSeconds", timerSeconds);
}

// ---- commit button ----

void SDKUINewLoginButton::Start() { Update(); }

void SDKUINewLoginButton::Update() {
    const auto filled = [](const std::shared_ptr<engine::InputField>& f) { return f && !f->text().empty(); };
    const bool ready = filled(phoneInputField) && filled(IsPasswordLogin ? passwordInputField : codeInputField);
    if (button) button->setInteractable(ready);
    if (buttonText) buttonText->setColor(ready ? engine::Color(1, 1, 1, 1) : engine::Color(0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1));
}

void SDKUINewLoginButton::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "button", context, button);
    DialogSupport::ReadComponent(fields, "buttonText", context, buttonText);
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadComponent(fields, "codeInputField", context, codeInputField);
    DialogSupport::ReadComponent(fields, "passwordInputField", context, passwordInputField);
}

// ---- the view ----

std::shared_ptr<SDKUINewLoginButton> SDKUINewLoginView::LoginButton() const {
    return commitButton ? commitButton->GetComponent<SDKUINewLoginButton>() : nullptr;
}

bool SDKUINewLoginView::IsPasswordPage() const {
    auto b = LoginButton();
    return b && b->IsPasswordLogin;
}

void SDKUINewLoginView::Init() {
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    auto bind = [weak](void (SDKUINewLoginView::*member)()) {
        return [weak, member] { if (auto self = weak.lock()) ((*self).*member)(); };
    };
    if (phoneInputField) {
        phoneInputField->setCharacterLimit(11);
        phoneInputField->setKeyboardType(engine::InputField::KeyboardType::PhonePad);
    }
    if (codeInputField) {
        codeInputField->setCharacterLimit(6);
        codeInputField->setKeyboardType(engine::InputField::KeyboardType::NumberPad);
    }
    wiring_.Wire(sendCodeButton, bind(&SDKUINewLoginView::OnSendCodeButton));
    wiring_.Wire(commitButton, bind(&SDKUINewLoginView::OnCommitForm));
    wiring_.Wire(mobileCarrierButton, bind(&SDKUINewLoginView::OnCarrierButton));
    wiring_.Wire(passwordSwitchButton, bind(&SDKUINewLoginView::OnSwitchMode));
    wiring_.Wire(closeButton, bind(&SDKUINewLoginView::OnCloseButton));
    wiring_.Wire(agreeButton, bind(&SDKUINewLoginView::OnAgreeAccept));
    wiring_.Wire(cancelAgreeButton, bind(&SDKUINewLoginView::OnAgreeCancel));
    DialogSupport::SetShown(agreeAlertView, false);
    ResetOtherLoginButtons();
}

void SDKUINewLoginView::DeInit() {
    wiring_.Clear();
    pendingAgreementAction_ = nullptr;
}

void SDKUINewLoginView::ResetOtherLoginButtons() {
    DialogSupport::SetShown(otherLoginContaniner, false);
    DialogSupport::SetShown(mobileCarrierButton, false);
    DialogSupport::SetShown(passwordSwitchButton, false);
    auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    auto server = config ? config->ServerConfig() : nullptr;
    if (!server) return;
    for (const auto& item : server->AuthItems) {
        if (!item.Enable) continue;
        std::shared_ptr<engine::Button> shown;
        if (item.Category == kCarrierOption) {
            shown = mobileCarrierButton;
            autoCarrierLogin = true;
        } else if (item.Category == kPasswordOption) {
            shown = passwordSwitchButton;
        }
        if (!shown) continue;
        DialogSupport::SetShown(shown, true);
        DialogSupport::SetShown(otherLoginContaniner, true);
    }
}

void SDKUINewLoginView::FirstShow() {
    InnerAnalysis::ReportPageShow(PageName);
    SetPasswordMode(false);
    if (autoCarrierLogin) {
        autoCarrierLogin = false;
        InnerAnalysis::SaveReportButtonClick(PageName, "手机号一键登录", Compact({{"type", "手机号一键登录"}}));
        SDKUILoginBase::Hide();
        if (ILoginUIHandler* handler = Handler()) handler->LoginWithProviderOptions(LoginOptions::From(kCarrierOption), false);
    }
}

void SDKUINewLoginView::SetPasswordMode(bool password) {
    if (phoneInputField) {
        phoneInputField->setCharacterLimit(password ? 0 : 11);
        phoneInputField->setKeyboardType(password ? engine::InputField::KeyboardType::Default
                                                  : engine::InputField::KeyboardType::PhonePad);
        SetPlaceholder(phoneInputField, password ? "输入游戏账号" : "手机号注册/登录");
    }
    DialogSupport::SetShown(codeRow, !password);
    DialogSupport::SetShown(pwdRow, password);
    if (password) SetPlaceholder(pwdInputField, "输入密码");
    if (auto b = LoginButton()) b->IsPasswordLogin = password;
}

void SDKUINewLoginView::OnSwitchMode() {
    const bool password = IsPasswordPage();
    if (password) InnerAnalysis::ReportButtonClick(PageName, "切换为验证码登录", Compact({{"type", "密码登录"}}), false);
    else InnerAnalysis::ReportButtonClick(PageName, "切换为密码登录", Compact({{"type", "验证码登录"}}), false);
    SetPasswordMode(!password);
}

void SDKUINewLoginView::OnCommitForm() {
    const std::string account = phoneInputField ? runtime::Trim(phoneInputField->text()) : "";
    const std::string code = codeInputField ? runtime::Trim(codeInputField->text()) : "";
    const std::string password = pwdInputField ? runtime::Trim(pwdInputField->text()) : "";
    const bool passwordMode = IsPasswordPage();
    if (!passwordMode) {
        if (runtime::Utf16Length(account) <= 10) {
            DialogSupport::SetShown(phoneTips, true);
            ToastUI().Warning("请正确填写手机号", 1.0f);
            return;
        }
        if (runtime::Utf16Length(code) < 4) {
            DialogSupport::SetShown(codeTips, true);
            ToastUI().Warning("验证码错误", 1.0f);
            return;
        }
    }
    // Only the account goes into the analytics data: never the code or the password.
    InnerAnalysis::SaveReportButtonClick(PageName, "登录", Compact({{"account", account}}));
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    ShowAgreeAlertView([weak, passwordMode, account, code, password] {
        auto self = weak.lock();
        ILoginUIHandler* handler = self ? self->Handler() : nullptr;
        if (!handler) return;
        if (passwordMode) handler->LoginWithPassword(account, password);
        else handler->LoginWithCode(account, code);
    });
}

void SDKUINewLoginView::OnSendCodeButton() {
    InnerAnalysis::ReportButtonClick(PageName, "发送验证码", "", false);
    const std::string typed = phoneInputField ? phoneInputField->text() : "";
    if (runtime::Utf16Length(runtime::Trim(typed)) <= 10) {
        DialogSupport::SetShown(phoneTips, true);
        ToastUI().Warning("请正确填写手机号", 1.0f);
        return;
    }
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    ShowAgreeAlertView([weak, typed] {
        auto self = weak.lock();
        ILoginUIHandler* handler = self ? self->Handler() : nullptr;
        if (!handler) return;
        std::weak_ptr<ZTSmsCodeButtonTimerHandler> timer = self->timerHandler;
        handler->SendVerificationCode(typed, CodeCategory::Phone, CodeAction::Login, [timer](SendCodeStatus status) {
            // A late answer after the screen is gone finds no count-down and is dropped.
            auto t = timer.lock();
            if (!t || !engine::IsAlive(t->gameObject())) return;
            switch (status) {
                case SendCodeStatus::Sending: t->SendingStatus(); break;
                case SendCodeStatus::Finished: t->StartTimer(); break;
                case SendCodeStatus::Failure: t->ResetTimer(); break;
            }
        });
    });
}

void SDKUINewLoginView::ShowAgreeAlertView(std::function<void()> action) {
    if (agreeToggle && agreeToggle->isOn()) {
        action();
        return;
    }
    pendingAgreementAction_ = std::move(action);
    DialogSupport::SetShown(agreeAlertView, true);
    InnerAnalysis::ReportPageShow("其他登录隐私协议");
}

void SDKUINewLoginView::OnAgreeAccept() {
    InnerAnalysis::ReportButtonClick("其他登录隐私协议", "同意", "", false);
    if (agreeToggle) agreeToggle->setIsOn(true);
    DialogSupport::SetShown(agreeAlertView, false);
    auto action = std::move(pendingAgreementAction_);
    pendingAgreementAction_ = nullptr;
    if (action) action();
}

void SDKUINewLoginView::OnAgreeCancel() {
    InnerAnalysis::ReportButtonClick("其他登录隐私协议", "取消", "", false);
    DialogSupport::SetShown(agreeAlertView, false);
}

void SDKUINewLoginView::OnCarrierButton() {
    InnerAnalysis::SaveReportButtonClick(PageName, "手机号一键登录", Compact({{"type", "手机号一键登录"}}));
    SDKUILoginBase::Hide();
    if (ILoginUIHandler* handler = Handler()) handler->LoginWithProviderOptions(LoginOptions::From(kCarrierOption), true);
}

void SDKUINewLoginView::OnCloseButton() {
    InnerAnalysis::ReportButtonClick(PageName, "关闭", "", false);
    if (ILoginUIHandler* handler = Handler()) handler->CloseUI();
}

void SDKUINewLoginView::Hide() {
    if (phoneInputField) phoneInputField->setText("");
    if (codeInputField) codeInputField->setText("");
    SDKUILoginBase::Hide();
}

void SDKUINewLoginView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadComponent(fields, "codeInputField", context, codeInputField);
    DialogSupport::ReadComponent(fields, "pwdInputField", context, pwdInputField);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadComponent(fields, "agreeToggle", context, agreeToggle);
    DialogSupport::ReadObject(fields, "agreeAlertView", context, agreeAlertView);
    DialogSupport::ReadComponent(fields, "agreeButton", context, agreeButton);
    DialogSupport::ReadComponent(fields, "cancelAgreeButton", context, cancelAgreeButton);
    DialogSupport::ReadComponent(fields, "sendCodeButton", context, sendCodeButton);
    DialogSupport::ReadComponent(fields, "timerHandler", context, timerHandler);
    DialogSupport::ReadObject(fields, "codeRow", context, codeRow);
    DialogSupport::ReadObject(fields, "pwdRow", context, pwdRow);
    DialogSupport::ReadObject(fields, "otherLoginContaniner", context, otherLoginContaniner);
    DialogSupport::ReadComponent(fields, "mobileCarrierButton", context, mobileCarrierButton);
    DialogSupport::ReadComponent(fields, "passwordSwitchButton", context, passwordSwitchButton);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadObject(fields, "phoneTips", context, phoneTips);
    DialogSupport::ReadObject(fields, "codeTips", context, codeTips);
}

}  // namespace zantrel
