/*
 * Runs the login form for a phone number with a code or an account with a password, along with the
 * provider buttons and the agreement prompt. Init wires buttons, links, field highlights and
 * notifications, and shows the login ways the server enables; FirstShow then sets code mode and
 * may start the carrier login by itself. Submitting and requesting a code check the input first,
 * then pass through ShowAgreeAlertView, which runs the action at once or parks it until
 * OnAgreeAccept. The commit button's component holds the current mode, and a separate component
 * counts down on the send-code button. DeInit undoes what Init and FirstShow registered.
 */
#include "Account/UI/Screens/SDKUINewLoginView.h"

#include "Account/AccountLogger.h"
#include "Account/Analysis/InnerAnalysis.h"
#include "Account/Login/LoginService.h"
#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/ScreenSupport.h"
#include "Agreement/UI/AgreementLinkOpener.h"
#include "ModuleRegister/IRegisterAgreementService.h"
#include "NotificationCenter/NotificationCenter.h"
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

std::string Compact(const runtime::Json& json) { return json.dump(); }

void SetPlaceholder(const std::shared_ptr<engine::InputField>& field, const std::string& text) {
    if (!field) return;
    // A placeholder can be some other graphic; the cast then gives null and the field is left as
    // it is.
    if (auto label = std::dynamic_pointer_cast<engine::Text>(field->placeholder())) label->setText(text);
}

}  // namespace

// ---- count-down ----

void ZTSmsCodeButtonTimerHandler::Awake() {
    // The timer is registered once and paused at once; from then on the count-down only resumes
    // and pauses it. seconds_ holds what is left of the current run, while timerSeconds keeps the
    // full length.
    seconds_ = timerSeconds;
    if (smsText) smsTextValue_ = smsText->text();
    // The timer's callback holds the component weakly, so a registered timer does not keep it
    // alive.
    std::weak_ptr<ZTSmsCodeButtonTimerHandler> weak =
        std::static_pointer_cast<ZTSmsCodeButtonTimerHandler>(shared_from_this());
    timer_ = engine::TimerService::Register(
        1.0,
        [weak] {
            if (auto self = weak.lock()) self->Tick();
        },
        true, true, gameObject());
    timer_->Pause();
}

void ZTSmsCodeButtonTimerHandler::OnDestroy() {
    if (timer_) timer_->Cancel();
}

void ZTSmsCodeButtonTimerHandler::SetButtonActive(bool active) {
    if (smsButton) smsButton->setInteractable(active);
}

// The label is saved before it is overwritten, because ResetTimer later writes the saved text
// back. The button stays disabled from here until ResetTimer runs.
void ZTSmsCodeButtonTimerHandler::SendingStatus() {
    SetButtonActive(false);
    if (smsText) {
        smsTextValue_ = smsText->text();
        smsText->setText(ScreenSupport::Localized("account.login.sending.code.title", "发送中"));
    }
}

void ZTSmsCodeButtonTimerHandler::StartTimer() {
    SetButtonActive(false);
    // The full length is shown at once, without waiting for the first Tick: with timerSeconds at
    // 60 the label reads "60s", and a second later "59s".
    if (smsText) smsText->setText(std::to_string(seconds_) + "s");
    if (timer_) timer_->Resume();
}

void ZTSmsCodeButtonTimerHandler::Tick() {
    seconds_ -= 1;
    // Zero is never displayed: after "1s" the next Tick brings seconds_ to 0 and restores the
    // button and its label instead.
    if (seconds_ <= 0) {
        ResetTimer();
        return;
    }
    if (smsText) smsText->setText(std::to_string(seconds_) + "s");
}

// Ends a run however it came about: counted down, overtaken by time away from the app, or a failed
// send. Refilling seconds_ here is what lets the next StartTimer begin from the full length.
void ZTSmsCodeButtonTimerHandler::ResetTimer() {
    if (timer_) timer_->Pause();
    seconds_ = timerSeconds;
    SetButtonActive(true);
    if (smsText) smsText->setText(smsTextValue_);
}

void ZTSmsCodeButtonTimerHandler::OnApplicationFocus(bool hasFocus) {
    // Only a running count-down has time to make up; a paused one is waiting for StartTimer.
    if (!timer_ || timer_->isPaused() || timer_->isCancelled()) return;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!hasFocus) {
        lostFocusAt_ = now;
        return;
    }
    // A negative value means no loss of focus is recorded, so a focus gain without one changes
    // nothing.
    if (lostFocusAt_ < 0) return;
    const double away = now - lostFocusAt_;
    lostFocusAt_ = -1.0;
    // Takes the time away off the count-down: with 42 seconds left and 10.5 away, 31.5 is cut to
    // 31, and the next Tick shows "30s". If 42 seconds or more have passed, the run ends here.
    if (away >= seconds_)
        ResetTimer();
    else
        seconds_ = static_cast<int>(std::trunc(seconds_ - away));
}

void ZTSmsCodeButtonTimerHandler::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "smsButton", context, smsButton);
    DialogSupport::ReadComponent(fields, "smsText", context, smsText);
    // Awake copies timerSeconds into seconds_, so the template's value has to be read before the
    // component wakes.
    engine::UiJson::Read(fields, "timerSeconds", timerSeconds);
}

// ---- commit button ----

void SDKUINewLoginButton::Start() { Update(); }

// Polls the fields instead of listening to them, so text set or cleared by code and a switch of
// mode are picked up as well. Start calls it once so that the button begins in the right state.
void SDKUINewLoginButton::Update() {
    const auto filled = [](const std::shared_ptr<engine::InputField>& f) { return f && !f->text().empty(); };
    // The phone field doubles as the account field in password mode, so it is required in both
    // modes. A field that is not assigned counts as empty and keeps the button disabled.
    const bool ready = filled(phoneInputField) && filled(IsPasswordLogin ? passwordInputField : codeInputField);
    if (button) button->setInteractable(ready);
    if (buttonText)
        buttonText->setColor(ready ? engine::Color(1, 1, 1, 1)
                                   : engine::Color(0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1));
}

// IsPasswordLogin is not read from the template; the view sets it through SetPasswordMode.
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

// The mode lives only on the commit button's component, and the view keeps no copy. Without that
// component the page counts as code mode.
bool SDKUINewLoginView::IsPasswordPage() const {
    auto b = LoginButton();
    return b && b->IsPasswordLogin;
}

void SDKUINewLoginView::Init() {
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    // Turns a member function into a callback that holds the view weakly and does nothing once the
    // view is gone.
    auto bind = [weak](void (SDKUINewLoginView::*member)()) {
        return [weak, member] {
            if (auto self = weak.lock()) ((*self).*member)();
        };
    };
    if (phoneInputField) {
        // Fits the check in OnCommitForm, which turns away 10 characters or fewer. SetPasswordMode
        // changes this limit when the field takes an account instead.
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
    // Each button with its login option id and the click name reported for it. The same ids appear
    // in ButtonOf and in the list in ResetOtherLoginButtons, so a new provider has to be added in
    // all three places.
    const std::pair<std::shared_ptr<engine::Button>, std::pair<std::int32_t, const char*>> providers[] = {
        {appleLoginButton, {4, "Apple登录"}},
        {wechatLoginButton, {7, "微信登录"}},
        {qqLoginButton, {8, "QQ登录"}},
        {quorlaLoginButton, {10, "Quorla登录"}},
        {douyinLoginButton, {14, "抖音登录"}}};
    for (const auto& [button, provider] : providers) {
        // The callback outlives this local table, so it gets its own copies of the id and the
        // name.
        const std::int32_t id = provider.first;
        const std::string name = provider.second;
        wiring_.Wire(button, [weak, id, name] {
            if (auto self = weak.lock()) self->OnProviderButton(LoginOptions::From(id), name);
        });
    }
    // The flag tells the two texts apart: links in the page's sentence are reported as clicks on
    // this page, those in the agreement prompt are not.
    if (privacyPolicyText)
        privacyPolicyText->Set_TextLinkFuncCB([weak](const std::string& link) {
            if (auto self = weak.lock()) self->OnLinkClicked(link, true);
        });
    if (agreeAlertText)
        agreeAlertText->Set_TextLinkFuncCB([weak](const std::string& link) {
            if (auto self = weak.lock()) self->OnLinkClicked(link, false);
        });
    // The state groups are passed as member functions, not as values, so each focus change asks
    // the view for its objects at that moment.
    WatchField(phoneInputField, &SDKUINewLoginView::PhoneStates);
    WatchField(codeInputField, &SDKUINewLoginView::CodeStates);
    WatchField(pwdInputField, &SDKUINewLoginView::PwdStates);
    for (const auto& group : {PhoneStates(), CodeStates(), PwdStates()}) SetFieldState(group, FieldState::Normal);

    auto& center = NotificationCenter::Default();
    // The carrier one-tap page covers this one while it is up.
    center.AddObserver(this, std::string("MoblieCarrier_LoginPageEnter"), std::function<void()>([weak] {
                           // The base Hide keeps what the user typed; the view's own Hide would
                           // empty the phone and code fields, and this page may come back.
                           if (auto self = weak.lock()) self->SDKUILoginBase::Hide();
                       }));
    // Both ways out of the carrier page lead back here, though only while the select page is still
    // the current one.
    for (const char* back : {"MoblieCarrier_CloseLoginPage", "MoblieCarrier_SwitchOtherLogin"})
        center.AddObserver(this, std::string(back), std::function<void()>([weak] {
                               if (auto self = weak.lock()) self->ShowIfSelectPage();
                           }));
    center.AddObserver<AuthProviderOption>(this, SDKUILoginController::NotificationKey_AuthProvider,
                                           std::function<void(std::shared_ptr<const AuthProviderOption>)>(
                                               [weak](std::shared_ptr<const AuthProviderOption> payload) {
                                                   // A notification is ignored when the view is gone,
                                                   // when no handler is set, or when the payload
                                                   // carries no option.
                                                   auto self = weak.lock();
                                                   ILoginUIHandler* handler = self ? self->Handler() : nullptr;
                                                   if (handler && payload && payload->Option)
                                                       handler->LoginWithProviderOptions(payload->Option, true);
                                               }));
    DialogSupport::SetShown(agreeAlertView, false);
    // Has to be done before FirstShow, because it may set autoCarrierLogin, which FirstShow reads.
    ResetOtherLoginButtons();
}

void SDKUINewLoginView::DeInit() {
    wiring_.Clear();
    // A parked action is dropped, not run: the user never accepted the agreement for it.
    pendingAgreementAction_ = nullptr;
    // The observers are registered under this object's address, so they must go before the object
    // does. The call also covers the ones FirstShow adds.
    NotificationCenter::Default().RemoveObserverAll(this);
    // The fields are held weakly, since one may be destroyed before the view. The first token of a
    // pair belongs to onSelect and the second to onDeselect, in the order WatchField stored them.
    for (const auto& [weak, tokens] : fieldTokens_)
        if (auto field = weak.lock()) {
            field->onSelect().RemoveListener(tokens.first);
            field->onDeselect().RemoveListener(tokens.second);
        }
    fieldTokens_.clear();
    if (privacyPolicyText) privacyPolicyText->Set_TextLinkFuncCB({});
    if (agreeAlertText) agreeAlertText->Set_TextLinkFuncCB({});
}

void SDKUINewLoginView::ShowIfSelectPage() {
    // Only over the select page: a later page (a limit notice) stays on top.
    auto controller = Controller();
    // Without a controller there is no current page to compare with, and the view is simply shown.
    if (controller && controller->currentPage().PageState != UILoginPageState::LoginSelectPage) return;
    SDKUILoginBase::Show();
}

// Shows one of the three objects and hides the other two, so a field never carries two highlights
// at once.
void SDKUINewLoginView::SetFieldState(const StateGroup& group, FieldState state) {
    DialogSupport::SetShown(group.normal, state == FieldState::Normal);
    DialogSupport::SetShown(group.selected, state == FieldState::Selected);
    DialogSupport::SetShown(group.tips, state == FieldState::Tips);
}

// Focus also clears an error mark: a field put into Tips by a failed check turns Selected when the
// user returns to it and Normal when they leave. The two listener tokens are kept so that DeInit
// can remove them.
void SDKUINewLoginView::WatchField(const std::shared_ptr<engine::InputField>& field,
                                   StateGroup (SDKUINewLoginView::*states)() const) {
    if (!field) return;
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    const auto selected = field->onSelect().AddListener([weak, states](const std::string&) {
        if (auto self = weak.lock()) SetFieldState(((*self).*states)(), FieldState::Selected);
    });
    const auto deselected = field->onDeselect().AddListener([weak, states](const std::string&) {
        if (auto self = weak.lock()) SetFieldState(((*self).*states)(), FieldState::Normal);
    });
    fieldTokens_.push_back({field, {selected, deselected}});
}

// Null means either an id without a button on this page or a button the template did not assign;
// ResetOtherLoginButtons skips both alike.
std::shared_ptr<engine::Button> SDKUINewLoginView::ButtonOf(std::int32_t id) const {
    switch (id) {
        case 4:
            return appleLoginButton;
        case 7:
            return wechatLoginButton;
        case 8:
            return qqLoginButton;
        case 10:
            return quorlaLoginButton;
        case 14:
            return douyinLoginButton;
        case kCarrierOption:
            return mobileCarrierButton;
        case kPasswordOption:
            return passwordSwitchButton;
        default:
            return nullptr;
    }
}

// Starts from everything hidden and reveals only what the server lists as enabled, so with no
// server configuration no other way to log in is offered. This includes the switch to password
// mode, which appears only if option 15 is enabled.
void SDKUINewLoginView::ResetOtherLoginButtons() {
    DialogSupport::SetShown(otherLoginContaniner, false);
    for (std::int32_t id : {4, 7, 8, 10, 14, kCarrierOption, kPasswordOption})
        DialogSupport::SetShown(ButtonOf(id), false);
    auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    auto server = config ? config->ServerConfig() : nullptr;
    if (!server) return;
    for (const auto& item : server->AuthItems) {
        if (!item.Enable) continue;
        const std::int32_t id = LoginOptions::From(item.Category)->Id();
        std::shared_ptr<engine::Button> shown = ButtonOf(id);
        // Comes before the button check on purpose of order: an enabled carrier option arms the
        // automatic login even when the template has no carrier button.
        if (id == kCarrierOption) autoCarrierLogin = true;
        if (!shown) continue;
        DialogSupport::SetShown(shown, true);
        // The container appears with the first button shown in it, so it is never displayed empty.
        DialogSupport::SetShown(otherLoginContaniner, true);
    }
}

void SDKUINewLoginView::FirstShow() {
    InnerAnalysis::ReportPageShow(PageName);
    // Puts the field limits, placeholder and rows into code mode, whatever state the template left
    // them in.
    SetPasswordMode(false);
    if (autoCarrierLogin) {
        // Cleared as it is used, so the automatic attempt is made once.
        autoCarrierLogin = false;
        std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
        auto& center = NotificationCenter::Default();
        // These observers exist only when the automatic login runs. They are added before the
        // login starts, so that its first notification is not missed: the view hides when an inner
        // login is about to begin and returns after either kind of failure.
        center.AddObserver(this, LoginService::NotificationWillInnerLoginKey, std::function<void()>([weak] {
                               if (auto self = weak.lock()) self->SDKUILoginBase::Hide();
                           }));
        for (const auto* key :
             {&LoginService::NotificationInnerLoginFailureKey, &LoginService::NotificationUserLoginFailureKey})
            center.AddObserver(this, *key, std::function<void()>([weak] {
                                   if (auto self = weak.lock()) self->ShowIfSelectPage();
                               }));
        InnerAnalysis::SaveReportButtonClick(PageName, "手机号一键登录", Compact({{"type", "手机号一键登录"}}));
        // Hidden before the handler is called, so that a notification raised during the call can
        // still bring the view back; hiding afterwards would undo that.
        SDKUILoginBase::Hide();
        if (ILoginUIHandler* handler = Handler())
            handler->LoginWithProviderOptions(LoginOptions::From(kCarrierOption), false);
    }
}

// One input field serves both modes, so its limit, keyboard and placeholder are swapped, while the
// text already typed stays in place.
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
    // From here on IsPasswordPage answers with the new mode, and the commit button's next Update
    // checks the matching second field.
    if (auto b = LoginButton()) b->IsPasswordLogin = password;
}

void SDKUINewLoginView::OnSwitchMode() {
    // Read before the switch: the report names the mode being switched to as the click and the
    // mode being left as the type. On the password page that gives "切换为验证码登录" with type "密码登录".
    const bool password = IsPasswordPage();
    if (password)
        InnerAnalysis::ReportButtonClick(PageName, "切换为验证码登录", Compact({{"type", "密码登录"}}), false);
    else
        InnerAnalysis::ReportButtonClick(PageName, "切换为密码登录", Compact({{"type", "验证码登录"}}), false);
    SetPasswordMode(!password);
}

void SDKUINewLoginView::OnCommitForm() {
    const std::string account = phoneInputField ? runtime::Trim(phoneInputField->text()) : "";
    const std::string code = codeInputField ? runtime::Trim(codeInputField->text()) : "";
    const std::string password = pwdInputField ? runtime::Trim(pwdInputField->text()) : "";
    const bool passwordMode = IsPasswordPage();
    // Only code mode is checked for length. In password mode the account and password go on as
    // typed, apart from the trimming above.
    if (!passwordMode) {
        // After trimming, 10 characters are turned away and 11 pass. The field is marked and
        // nothing is reported or sent.
        if (runtime::Utf16Length(account) <= 10) {
            SetFieldState(PhoneStates(), FieldState::Tips);
            ToastUI().Warning("请正确填写手机号", 1.0f);
            return;
        }
        // Three characters are turned away and four pass; together with the field's limit of 6, a
        // code has 4 to 6 characters.
        if (runtime::Utf16Length(code) < 4) {
            SetFieldState(CodeStates(), FieldState::Tips);
            ToastUI().Warning("验证码错误", 1.0f);
            return;
        }
    }
    // Only the account goes into the analytics data: never the code or the password.
    InnerAnalysis::SaveReportButtonClick(PageName, "登录", Compact({{"account", account}}));
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    // The values are captured as copies, so what gets submitted is what was checked, even if the
    // agreement prompt delays it. The mode is fixed here for the same reason.
    ShowAgreeAlertView([weak, passwordMode, account, code, password] {
        auto self = weak.lock();
        ILoginUIHandler* handler = self ? self->Handler() : nullptr;
        if (!handler) return;
        if (passwordMode)
            handler->LoginWithPassword(account, password);
        else
            handler->LoginWithCode(account, code);
    });
}

void SDKUINewLoginView::OnSendCodeButton() {
    // Reported before the number is checked, so clicks that fail the check are counted too.
    InnerAnalysis::ReportButtonClick(PageName, "发送验证码", "", false);
    const std::string typed = phoneInputField ? phoneInputField->text() : "";
    if (runtime::Utf16Length(runtime::Trim(typed)) <= 10) {
        SetFieldState(PhoneStates(), FieldState::Tips);
        ToastUI().Warning("请正确填写手机号", 1.0f);
        return;
    }
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    ShowAgreeAlertView([weak, typed] {
        auto self = weak.lock();
        ILoginUIHandler* handler = self ? self->Handler() : nullptr;
        if (!handler) return;
        // The handler may keep the status callback for longer than the screen exists, so it holds
        // the count-down weakly.
        std::weak_ptr<ZTSmsCodeButtonTimerHandler> timer = self->timerHandler;
        handler->SendVerificationCode(typed, CodeCategory::Phone, CodeAction::Login, [timer](SendCodeStatus status) {
            // A late answer after the screen is gone finds no count-down and is dropped.
            auto t = timer.lock();
            if (!t || !engine::IsAlive(t->gameObject())) return;
            // Sending saves the label and disables the button, Finished starts the count-down, and
            // Failure puts the saved label back and enables the button for another try.
            switch (status) {
                case SendCodeStatus::Sending:
                    t->SendingStatus();
                    break;
                case SendCodeStatus::Finished:
                    t->StartTimer();
                    break;
                case SendCodeStatus::Failure:
                    t->ResetTimer();
                    break;
            }
        });
    });
}

// The gate in front of the actions that need consent. An unassigned toggle counts as not agreed.
// There is room for one parked action, so a newer request replaces an older one.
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
    // With the toggle on, later actions pass the gate without asking again.
    if (agreeToggle) agreeToggle->setIsOn(true);
    DialogSupport::SetShown(agreeAlertView, false);
    // Taken out and cleared before it runs, so an action that parks a new one does not have it
    // wiped afterwards. The explicit null is needed because a moved-from std::function is left in
    // an unspecified state.
    auto action = std::move(pendingAgreementAction_);
    pendingAgreementAction_ = nullptr;
    if (action) action();
}

void SDKUINewLoginView::OnAgreeCancel() {
    InnerAnalysis::ReportButtonClick("其他登录隐私协议", "取消", "", false);
    // The toggle stays off, so the next action asks again and replaces the one parked now.
    DialogSupport::SetShown(agreeAlertView, false);
}

void SDKUINewLoginView::OnCarrierButton() {
    InnerAnalysis::SaveReportButtonClick(PageName, "手机号一键登录", Compact({{"type", "手机号一键登录"}}));
    // Uses the base Hide so that the typed number and code are still there if the view returns
    // after the carrier page.
    SDKUILoginBase::Hide();
    if (ILoginUIHandler* handler = Handler())
        handler->LoginWithProviderOptions(LoginOptions::From(kCarrierOption), true);
}

void SDKUINewLoginView::OnCloseButton() {
    InnerAnalysis::ReportButtonClick(PageName, "关闭", "", false);
    if (ILoginUIHandler* handler = Handler()) handler->CloseUI();
}

void SDKUINewLoginView::OnProviderButton(const std::shared_ptr<ILoginOptions>& option, const std::string& clickName) {
    std::weak_ptr<SDKUINewLoginView> weak = std::static_pointer_cast<SDKUINewLoginView>(shared_from_this());
    // WeChat alone can need a question first. The first server entry with its category decides,
    // and without a server configuration the login goes straight ahead.
    if (IsOption<OptionWeChatLogin>(option)) {
        auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
        auto server = config ? config->ServerConfig() : nullptr;
        bool miniGame = false;
        if (server)
            for (const auto& item : server->AuthItems)
                if (item.Category == option->Id()) {
                    miniGame = item.EnableMiniGameSync;
                    break;
                }
        if (miniGame) {
            // The mini-game question comes first; its answer starts the WeChat login. It waits
            // behind the same agreement gate as every other way in.
            ShowAgreeAlertView([weak, option] {
                auto self = weak.lock();
                // Opening that page makes the controller hide this view through its own Hide,
                // which empties the phone and code fields.
                if (auto controller = self ? self->Controller() : nullptr)
                    controller->OpenPage(LoginUIPage::MiniGameSyncPage(*option));
            });
            return;
        }
    }
    InnerAnalysis::SaveReportButtonClick(PageName, clickName, Compact({{"type", clickName}}));
    ShowAgreeAlertView([weak, option] {
        auto self = weak.lock();
        if (ILoginUIHandler* handler = self ? self->Handler() : nullptr)
            handler->LoginWithProviderOptions(option, true);
    });
}

void SDKUINewLoginView::OnLinkClicked(const std::string& link, bool fromSentence) {
    // The link first picks a getter, which is called only once the agreement service is known to
    // exist. A link other than these three is ignored.
    std::string (IRegisterAgreementService::*address)() const = nullptr;
    const char* report = nullptr;
    if (link == "#usage") {
        address = &IRegisterAgreementService::GetTermsOfUseURL;
        report = "用户协议";
    } else if (link == "#privacy") {
        address = &IRegisterAgreementService::GetPrivacyProtocolURL;
        report = "隐私协议";
    } else if (link == "#child") {
        address = &IRegisterAgreementService::GetChildProtocolURL;
        report = "儿童隐私协议";
    } else {
        return;
    }
    if (fromSentence) InnerAnalysis::ReportButtonClick(PageName, report, "", false);
    auto agreement = ModuleRegister::Service().Get<IRegisterAgreementService>(ServiceIdentifier::AgreementService);
    if (!agreement) {
        AccountLogger::Warning("未接入协议工具包，无法获取协议链接");
        return;
    }
    // Server addresses: only absolute http and https ones are opened.
    AgreementLinkOpener::Open(((*agreement).*address)());
}

// The controller reaches this when it leaves the page, so the next visit starts with an empty
// number and code. Places that cover the page only for a while call the base Hide instead.
void SDKUINewLoginView::Hide() {
    if (phoneInputField) phoneInputField->setText("");
    if (codeInputField) codeInputField->setText("");
    SDKUILoginBase::Hide();
}

// Init wires and sets up whatever is assigned here, so the fields have to be read before the view
// is first activated; a button assigned later would stay without a callback.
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
    // The key is matched as spelled, so the template has to use the same spelling.
    DialogSupport::ReadObject(fields, "otherLoginContaniner", context, otherLoginContaniner);
    DialogSupport::ReadComponent(fields, "mobileCarrierButton", context, mobileCarrierButton);
    DialogSupport::ReadComponent(fields, "passwordSwitchButton", context, passwordSwitchButton);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "privacyPolicyText", context, privacyPolicyText);
    DialogSupport::ReadComponent(fields, "agreeAlertText", context, agreeAlertText);
    DialogSupport::ReadComponent(fields, "appleLoginButton", context, appleLoginButton);
    DialogSupport::ReadComponent(fields, "wechatLoginButton", context, wechatLoginButton);
    DialogSupport::ReadComponent(fields, "qqLoginButton", context, qqLoginButton);
    DialogSupport::ReadComponent(fields, "quorlaLoginButton", context, quorlaLoginButton);
    DialogSupport::ReadComponent(fields, "douyinLoginButton", context, douyinLoginButton);
    DialogSupport::ReadObject(fields, "phoneNormal", context, phoneNormal);
    DialogSupport::ReadObject(fields, "phoneSelected", context, phoneSelected);
    DialogSupport::ReadObject(fields, "phoneTips", context, phoneTips);
    DialogSupport::ReadObject(fields, "codeNormal", context, codeNormal);
    DialogSupport::ReadObject(fields, "codeSelected", context, codeSelected);
    DialogSupport::ReadObject(fields, "codeTips", context, codeTips);
    DialogSupport::ReadObject(fields, "pwdNormal", context, pwdNormal);
    DialogSupport::ReadObject(fields, "pwdSelected", context, pwdSelected);
    DialogSupport::ReadObject(fields, "pwdTips", context, pwdTips);
}

}  // namespace zantrel
