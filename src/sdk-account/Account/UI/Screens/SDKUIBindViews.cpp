/*
 * Runs the screen that binds a phone number or an e-mail address to an account. BindScreen::Load
 * instantiates the template and gives the form its handler; a reload call then picks which fields
 * show. The form checks the input itself and passes sending and binding to that handler. A forced
 * phone bind in Mainland uses two pages instead: the first checks the number and hands it to the
 * second through the form, and the second asks for the SMS code and binds when it is complete.
 * Both pages reach the handler or each other through their weak link to the form, so without it
 * their actions end quietly.
 */
#include "Account/UI/Screens/SDKUIBindViews.h"

#include "Account/AccountLogger.h"
#include "Account/Models/AccountModels.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Account/UI/Screens/SDKUINewLoginView.h"
#include "Agreement/UI/DialogSupport.h"
#include "Format.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Time.h"
#include "Timers/TimerService.h"
#include "UI/Button.h"
#include "UI/ColorUtility.h"
#include "UI/EventSystem.h"
#include "UI/InputField.h"
#include "UI/Text.h"
#include "UI/UiJson.h"
#include "Utf.h"

#include <cmath>

namespace zantrel {

namespace {

// Gives listeners a pointer that does not keep the component alive: they lock it when they run and
// do nothing once it is gone. The object must already be owned by a shared_ptr, so this belongs in
// Awake or later and not in a constructor.
template <class T>
std::weak_ptr<T> WeakOf(T& self) {
    return std::static_pointer_cast<T>(self.shared_from_this());
}

// Null when the button is missing or has no text under it, so callers test the result before
// writing to it.
std::shared_ptr<engine::Text> LabelOf(const std::shared_ptr<engine::Button>& button) {
    return button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// The signed-in account's current inner token and whether it is a guest.
std::shared_ptr<IRegisterAccountService> AccountService() {
    return ModuleRegister::Service().Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
}

// The component is read into a strong pointer first because the page keeps its host weakly. When
// nothing is found, the host that was set before stays.
void ReadHost(const runtime::Json& fields, engine::TemplateContext& context, std::weak_ptr<SDKUIBindView>& host) {
    std::shared_ptr<SDKUIBindView> read;
    DialogSupport::ReadComponent(fields, "mainBindView", context, read);
    if (read) host = read;
}

}  // namespace

// ---- the form ----

void SDKUIBindView::Awake() {
    // Handler is looked up at the click and not captured here, because BindScreen::Load assigns it
    // after the template has been instantiated.
    auto weak = WeakOf(*this);
    wiring_.Wire(closeButton, [weak] {
        if (auto self = weak.lock(); self && self->Handler) self->Handler->CloseUI();
    });
    wiring_.Wire(bindButton, [weak] {
        if (auto self = weak.lock()) self->OnBind();
    });
    wiring_.Wire(sendCodeButton, [weak] {
        if (auto self = weak.lock()) self->OnSendCode();
    });
    // Titles, close button and account fields stay hidden until RoloadBindPhoneUI or
    // ReloadBindEmailUI chooses the variant, so the form does not show both sets at once.
    DialogSupport::SetShown(phoneBindTitle, false);
    DialogSupport::SetShown(emailBindTitle, false);
    DialogSupport::SetShown(closeButton, false);
    DialogSupport::SetShown(pwdInputField, false);
    DialogSupport::SetShown(emailInputField, false);
    DialogSupport::SetShown(phoneInputField, false);
}

void SDKUIBindView::Start() { DialogSupport::EnsureEventSystem(*this); }

// Dropping the handler as well as the buttons matters to the two pages: they ask the host for it
// through GetHandler, get null from here on and stop.
void SDKUIBindView::OnDestroy() {
    wiring_.Clear();
    Handler = nullptr;
}

// Picks the field by region and not by what is visible, so OnSendCode and OnBind read the same
// one.
std::shared_ptr<engine::InputField> SDKUIBindView::AccountField() const {
    return ScreenSupport::IsOverseas() ? emailInputField : phoneInputField;
}

// Forced in Mainland opens page 1 of the new flow; the other cases use the old form. The switches
// after the branch run for both, so the old form's parts are set for phone entry even while it is
// hidden. A forced bind also loses its close button, leaving the user no way to dismiss the form
// from here.
void SDKUIBindView::RoloadBindPhoneUI(bool fored) {
    if (fored && !ScreenSupport::IsOverseas()) {
        GotoNewBindPhoneView();
    } else {
        DialogSupport::SetShown(oldBindView, true);
        DialogSupport::SetShown(newBindPhoneView, false);
        DialogSupport::SetShown(newSendCodeView, false);
    }
    DialogSupport::SetShown(emailBindTitle, false);
    DialogSupport::SetShown(pwdInputField, false);
    DialogSupport::SetShown(emailInputField, false);
    DialogSupport::SetShown(phoneBindTitle, true);
    DialogSupport::SetShown(phoneInputField, true);
    DialogSupport::SetShown(codeInputField, true);
    DialogSupport::SetShown(closeButton, !fored);
}

// Sets every part that the phone variant may have changed, so the form can go from phone to e-mail
// without leftovers. The close button is shown without condition, as this variant has no forced
// form.
void SDKUIBindView::ReloadBindEmailUI() {
    DialogSupport::SetShown(oldBindView, true);
    DialogSupport::SetShown(newBindPhoneView, false);
    DialogSupport::SetShown(newSendCodeView, false);
    DialogSupport::SetShown(phoneBindTitle, false);
    DialogSupport::SetShown(phoneInputField, false);
    DialogSupport::SetShown(closeButton, true);
    DialogSupport::SetShown(pwdInputField, true);
    DialogSupport::SetShown(emailInputField, true);
    DialogSupport::SetShown(codeInputField, true);
    DialogSupport::SetShown(emailBindTitle, true);
}

void SDKUIBindView::GotoNewBindPhoneView() {
    DialogSupport::SetShown(oldBindView, false);
    DialogSupport::SetShown(newSendCodeView, false);
    DialogSupport::SetShown(newBindPhoneView, true);
}

// The page is shown before the number is handed over. The number has to arrive here, since page 2
// sends and binds with the copy it stores and never reads page 1.
void SDKUIBindView::GotoNewSendSmsCodeView(const std::string& phone) {
    DialogSupport::SetShown(oldBindView, false);
    DialogSupport::SetShown(newBindPhoneView, false);
    DialogSupport::SetShown(newSendCodeView, true);
    if (newSendCodeView) newSendCodeView->SetContentPhoneNumber(phone);
}

void SDKUIBindView::OnSendCode() {
    const bool overseas = ScreenSupport::IsOverseas();
    const std::string account = ScreenSupport::Trimmed(AccountField());
    // The account is checked before anything is sent, so a malformed number or address costs no
    // request and starts no count-down.
    if (auto error = ScreenSupport::AccountError(account, overseas)) return ScreenSupport::FailKey(*error);
    if (!Handler) return;
    // The action depends on region and account: Mainland uses LoginBindAccount, an overseas guest
    // GuestBindEmail, and other overseas accounts ConfirmEmail. A missing service or profile also
    // ends in ConfirmEmail, because the guest test needs a profile.
    CodeAction action = CodeAction::LoginBindAccount;
    if (overseas) {
        auto service = AccountService();
        auto profile = service ? service->Profile() : nullptr;
        action = profile && profile->IsGuest() ? CodeAction::GuestBindEmail : CodeAction::ConfirmEmail;
    }
    Handler->SendVerificationCode(account, overseas ? CodeCategory::Email : CodeCategory::Phone, action,
                                  ScreenSupport::CountDown(timerHandler));
}

// Checks run in the order account, password (overseas), code, and the first failure is the one
// reported. Nothing reaches the handler until all of them pass.
void SDKUIBindView::OnBind() {
    const bool overseas = ScreenSupport::IsOverseas();
    const std::string account = ScreenSupport::Trimmed(AccountField());
    const std::string password = ScreenSupport::Trimmed(pwdInputField);
    const std::string code = ScreenSupport::Trimmed(codeInputField);
    if (auto error = ScreenSupport::AccountError(account, overseas)) return ScreenSupport::FailKey(*error);
    if (overseas)
        if (auto error = ScreenSupport::PasswordError(password)) return ScreenSupport::FailKey(*error);
    if (code.empty()) return ScreenSupport::FailKey("account.page.login.code.title");
    if (!Handler) return;
    // The forced bind leaves before the token lookup, so it works without a signed-in account. The
    // ordinary bind below cannot, and stops with a message when there is no token.
    if (!overseas && Handler->IsForedBindPhone()) {
        Handler->ForedBindAccountWithPhone(account, code);
        return;
    }
    // The ordinary bind attaches the number or address to the signed-in account.
    auto service = AccountService();
    auto current = service ? service->InnerToken() : nullptr;
    if (!current) {
        toastUI_.Failure("当前未登录，无法绑定账号", 1.0f);
        return;
    }
    const InnerToken token(current->Value(), current->RefreshValue(), 0);
    if (overseas)
        Handler->BindAccountWithEmail(token, account, password, code);
    else
        Handler->BindAccountWithPhone(token, account, code);
}

// The keys are the names used in the template, so renaming one here means changing the template
// too. The two pages are read as components, which lets the form call them directly and also
// switch them on and off.
void SDKUIBindView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadObject(fields, "phoneBindTitle", context, phoneBindTitle);
    DialogSupport::ReadObject(fields, "emailBindTitle", context, emailBindTitle);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "bindButton", context, bindButton);
    DialogSupport::ReadComponent(fields, "sendCodeButton", context, sendCodeButton);
    DialogSupport::ReadComponent(fields, "timerHandler", context, timerHandler);
    DialogSupport::ReadComponent(fields, "emailInputField", context, emailInputField);
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadComponent(fields, "pwdInputField", context, pwdInputField);
    DialogSupport::ReadComponent(fields, "codeInputField", context, codeInputField);
    DialogSupport::ReadObject(fields, "oldBindView", context, oldBindView);
    DialogSupport::ReadComponent(fields, "newBindPhoneView", context, newBindPhoneView);
    DialogSupport::ReadComponent(fields, "newSendCodeView", context, newSendCodeView);
}

// ---- forced bind, page 1 ----

void SDKUINewBindPhoneView::Awake() {
    if (phoneInputField) {
        // The limit of 20 lies above the 11 that OnNext demands, so a number that is too long can
        // be typed and is then turned down with a warning instead of being cut to a wrong one.
        phoneInputField->setKeyboardType(engine::InputField::KeyboardType::PhonePad);
        phoneInputField->setCharacterLimit(20);
    }
}

void SDKUINewBindPhoneView::Start() {
    auto weak = WeakOf(*this);
    wiring_.Wire(nextButton, [weak] {
        if (auto self = weak.lock()) self->OnNext();
    });
}

void SDKUINewBindPhoneView::OnDestroy() { wiring_.Clear(); }

// Two separate warnings tell an empty field from a wrong length, which is counted in UTF-16 units:
// 10 or 12 give the second warning and 11 goes on. If the host is gone, a good number leads
// nowhere.
void SDKUINewBindPhoneView::OnNext() {
    const std::string phone = ScreenSupport::Trimmed(phoneInputField);
    if (phone.empty()) return toast.ShowWarning("请填写手机号", 1.0f);
    if (runtime::Utf16Length(phone) != 11) return toast.ShowWarning("请正确填写手机号", 1.0f);
    if (auto host = mainBindView.lock()) host->GotoNewSendSmsCodeView(phone);
}

void SDKUINewBindPhoneView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ReadHost(fields, context, mainBindView);
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadComponent(fields, "nextButton", context, nextButton);
}

// ---- forced bind, page 2 ----

void SDKUINewPhoneView::Awake() {
    DialogSupport::SetShown(warnText, false);
    // The button stays off until Start has set the count-down and wired the click.
    if (sendCodeBtn) sendCodeBtn->setInteractable(false);
    // If a colour string cannot be parsed, plain blue or mid grey takes its place, so both button
    // states still look different.
    enableTextColor = engine::ColorUtility::ParseHtmlString("#2F86F6").value_or(engine::Color(0, 0, 1, 1));
    disableTextColor = engine::ColorUtility::ParseHtmlString("#BEBEBE").value_or(engine::Color(0.5f, 0.5f, 0.5f, 1));
    // The code field takes no more characters than there are boxes.
    if (mainInputField) {
        mainInputField->setCharacterLimit(kCodeLength);
        mainInputField->setKeyboardType(engine::InputField::KeyboardType::NumberPad);
    }
    auto weak = WeakOf(*this);
    // The timer is created once and paused straight away; it resumes when a code has been sent and
    // pauses again in ResetTimer. Reusing it this way means a second code does not add a second
    // timer.
    timer_ = engine::TimerService::Register(
        1.0,
        [weak] {
            if (auto self = weak.lock()) self->Tick();
        },
        true, true, gameObject());
    timer_->Pause();
}

void SDKUINewPhoneView::Start() {
    // Takes the template's timeSeconds, which Deserialize may have changed from 60, as the first
    // count-down value.
    currentSeconds = timeSeconds;
    SetSendButton(true, enableTextColor, "");
    auto weak = WeakOf(*this);
    if (mainInputField)
        mainInputField->onValueChanged().AddListener([weak](const std::string& value) {
            if (auto self = weak.lock()) self->OnCodeChanged(value);
        });
    wiring_.Wire(sendCodeBtn, [weak] {
        if (auto self = weak.lock()) self->OnSendCode();
    });
    wiring_.Wire(backButton, [weak] {
        if (auto self = weak.lock()) self->OnBack();
    });
    // The boxes just display digits. A click on any of them selects and activates the one real
    // input field, so typing continues there whichever box was hit.
    for (const auto& box : numberBtn)
        wiring_.Wire(box, [weak] {
            auto self = weak.lock();
            if (!self || !self->mainInputField) return;
            if (auto* events = engine::EventSystem::current())
                events->SetSelectedGameObject(self->mainInputField->gameObject());
            self->mainInputField->ActivateInputField();
        });
}

// Cancel ends the ticking for good, and OnApplicationFocus tests for a cancelled timer, so a late
// focus change does nothing.
void SDKUINewPhoneView::OnDestroy() {
    wiring_.Clear();
    if (mainInputField) mainInputField->onValueChanged().RemoveAllListeners();
    if (timer_) timer_->Cancel();
}

// Stores the full number for sending and binding but shows it masked: the first three characters,
// six stars, the last two. 13800001234 becomes 138******34. The stars are a fixed six and do not
// follow the number's length. With fewer than two characters the tail is left off, which also
// keeps length - 2 from wrapping around.
void SDKUINewPhoneView::SetContentPhoneNumber(const std::string& phone) {
    phoneNumber = phone;
    const size_t length = runtime::Utf16Length(phone);
    std::string masked = runtime::Utf16Substring(phone, 0, 3) + "******";
    if (length >= 2) masked += runtime::Utf16Substring(phone, length - 2, 2);
    if (contentText) contentText->setText("请输入短信验证码验证身份" + masked);
}

// An empty text changes state and colour but keeps the words already on the label.
void SDKUINewPhoneView::SetSendButton(bool active, const engine::Color& color, const std::string& text) {
    if (sendCodeBtn) sendCodeBtn->setInteractable(active);
    if (auto label = LabelOf(sendCodeBtn)) {
        label->setColor(color);
        if (!text.empty()) label->setText(text);
    }
}

// The handler reports progress through the callback. Sending locks the button, Finished keeps it
// locked and starts the count-down, and Failure unlocks it at once so the user can try again.
void SDKUINewPhoneView::OnSendCode() {
    auto host = mainBindView.lock();
    IBindViewUIHandler* handler = host ? host->GetHandler() : nullptr;
    if (!handler) return;
    auto weak = WeakOf(*this);
    handler->SendVerificationCode(
        phoneNumber, CodeCategory::Phone, CodeAction::LoginBindAccount, [weak](SendCodeStatus status) {
            auto self = weak.lock();
            // The reply may come after the page was closed. Locking the pointer is not enough,
            // because the component can still be referenced while its object is dead or about to
            // be destroyed.
            if (!self || !engine::IsAlive(self->gameObject()) || self->gameObject()->destroyPending()) return;
            switch (status) {
                case SendCodeStatus::Sending:
                    self->SetSendButton(false, self->disableTextColor, "发送中...");
                    break;
                case SendCodeStatus::Finished:
                    self->SetSendButton(false, self->disableTextColor,
                                        runtime::Format("{0} 秒后可重新发送验证码", self->currentSeconds));
                    if (self->timer_) self->timer_->Resume();
                    break;
                case SendCodeStatus::Failure:
                    self->ResetTimer();
                    break;
            }
        });
}

// Finished shows the full value, so with 60 the first tick shows 59 and the sixtieth brings back
// the send button. The test is <= 0 and not == 0 because the focus correction can leave 0, which
// the next tick turns into -1.
void SDKUINewPhoneView::Tick() {
    currentSeconds -= 1;
    if (currentSeconds <= 0) return ResetTimer();
    if (auto label = LabelOf(sendCodeBtn)) label->setText(runtime::Format("{0} 秒后可重新发送验证码", currentSeconds));
}

// Pausing comes with refilling the seconds, so the next Finished status starts from the full time.
void SDKUINewPhoneView::ResetTimer() {
    if (timer_) timer_->Pause();
    currentSeconds = timeSeconds;
    SetSendButton(true, enableTextColor, "获取验证码");
}

// Corrects the count-down for time spent in the background and matters just while it is running.
// Losing focus stores the moment; gaining it subtracts the gap. With 45 seconds left, 10.5 away
// gives 34.5, cut to 34, while 50 away ends the count-down at once.
void SDKUINewPhoneView::OnApplicationFocus(bool hasFocus) {
    if (!timer_ || timer_->isPaused() || timer_->isCancelled()) return;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!hasFocus) {
        lostFocusAt_ = now;
        return;
    }
    // A negative value means no loss of focus was recorded, so there is no gap to subtract. It is
    // set back to -1 after use so that one absence is not counted twice.
    if (lostFocusAt_ < 0) return;
    const double away = now - lostFocusAt_;
    lostFocusAt_ = -1.0;
    if (away >= currentSeconds)
        ResetTimer();
    else
        currentSeconds = static_cast<int>(std::trunc(currentSeconds - away));
}

void SDKUINewPhoneView::OnCodeChanged(const std::string& value) {
    // All boxes are emptied first; otherwise a deleted digit would stay visible in its box.
    for (const auto& box : numberBtn)
        if (auto label = LabelOf(box)) label->setText("");
    const size_t length = runtime::Utf16Length(value);
    // Bounded by both the text and the boxes, so a template that lists fewer boxes than digits is
    // not read past its end.
    for (size_t i = 0; i < length && i < numberBtn.size(); ++i)
        if (auto label = LabelOf(numberBtn[i])) label->setText(runtime::Utf16Substring(value, i, 1));
    // With a code length of 6 the limit is 5: five characters just hide the old warning, and the
    // sixth starts the bind without a button press.
    if (length > kCodeLength - 1)
        BindNow();
    else
        DialogSupport::SetShown(warnText, false);
}

void SDKUINewPhoneView::BindNow() {
    auto host = mainBindView.lock();
    IBindViewUIHandler* handler = host ? host->GetHandler() : nullptr;
    if (!handler) return;
    // Sending is blocked while the bind is under way; the callback below allows it again when the
    // bind reports an error.
    if (sendCodeBtn) sendCodeBtn->setInteractable(false);
    auto weak = WeakOf(*this);
    handler->NewForedBindAccountWithPhone(
        phoneNumber, ScreenSupport::Trimmed(mainInputField), [weak](const ServiceError&) {
            auto self = weak.lock();
            if (!self || !engine::IsAlive(self->gameObject()) || self->gameObject()->destroyPending()) return;
            DialogSupport::SetShown(self->warnText, true);
            if (self->sendCodeBtn) self->sendCodeBtn->setInteractable(true);
        });
}

// The warning is cleared here so that it does not greet the user on the next visit to this page.
void SDKUINewPhoneView::OnBack() {
    DialogSupport::SetShown(warnText, false);
    if (auto host = mainBindView.lock()) host->GotoNewBindPhoneView();
}

void SDKUINewPhoneView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ReadHost(fields, context, mainBindView);
    DialogSupport::ReadComponent(fields, "mainInputField", context, mainInputField);
    DialogSupport::ReadComponent(fields, "contentText", context, contentText);
    DialogSupport::ReadObject(fields, "warnText", context, warnText);
    DialogSupport::ReadComponent(fields, "sendCodeBtn", context, sendCodeBtn);
    DialogSupport::ReadComponent(fields, "backButton", context, backButton);
    // Boxes are matched to digits by position, so the template's order is the reading order.
    // Entries that do not resolve are left out, which moves the later ones up. Without an array
    // under this key the current list stays.
    if (auto it = fields.find("numberBtn"); it != fields.end() && it->is_array()) {
        numberBtn.clear();
        for (const auto& item : *it)
            if (auto box = context.ComponentRef<engine::Button>(item)) numberBtn.push_back(std::move(box));
    }
    engine::UiJson::Read(fields, "timeSeconds", timeSeconds);
}

// ---- the instance ----

std::shared_ptr<BindScreen> BindScreen::Load(IBindViewUIHandler* handler) {
    auto go = AccountScreens::Instantiate(BindViewUI::kTemplate, kName);
    if (!go) return nullptr;
    auto view = go->GetComponent<SDKUIBindView>();
    if (!view) {
        AccountLogger::Error(std::string("绑定界面缺少 SDKUIBindView: ") + BindViewUI::kTemplate);
        engine::Object::Destroy(go);
        return nullptr;
    }
    view->Handler = handler;
    auto screen = std::make_shared<BindScreen>();
    screen->root_ = go;
    screen->view_ = view;
    return screen;
}

// The one gate for calls to the form. It returns null after Close, and also when the object was
// destroyed elsewhere or is waiting to be, which an expired pointer alone would not tell.
std::shared_ptr<SDKUIBindView> BindScreen::View() const {
    auto view = view_.lock();
    if (!view || !engine::IsAlive(view->gameObject()) || view->gameObject()->destroyPending()) return nullptr;
    return view;
}

void BindScreen::RoloadBindPhoneUI(bool forced) {
    if (auto view = View()) view->RoloadBindPhoneUI(forced);
}

void BindScreen::ReloadBindEmailUI() {
    if (auto view = View()) view->ReloadBindEmailUI();
}

void BindScreen::Close() {
    auto root = root_.lock();
    // Both references go before the object is touched, so a repeated Close or a late reload call
    // finds nothing. The local root keeps the object reachable for the rest of the function.
    root_.reset();
    view_.reset();
    if (!engine::IsAlive(root) || root->destroyPending()) return;
    DialogSupport::ReleaseEventSystems(*root);
    // Deactivated before Destroy, so it is already switched off while its destruction is still
    // pending.
    root->SetActive(false);
    engine::Object::Destroy(root);
}

}  // namespace zantrel
