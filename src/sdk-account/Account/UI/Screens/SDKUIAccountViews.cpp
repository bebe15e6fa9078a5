/*
 * Drives the login pages and the inner account screen: shows the template parts that fit region,
 * mode and server configuration, checks the input and hands requests to a handler. Deserialize has
 * to fill the fields before the buttons can be wired. The login views wire in Init and unwire in
 * DeInit; moves between pages go through the controller, while logins, codes and password changes
 * go to the ILoginUIHandler. Callbacks hold their view weakly, so a click after its end does
 * nothing. The inner account view uses Awake, Start and OnDestroy instead and gets its handler
 * from InnerAccountScreen::Load.
 */
#include "Account/UI/Screens/SDKUIAccountViews.h"

#include "Account/AccountLogger.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Account/UI/Screens/SDKUIInputWidgets.h"
#include "Account/UI/Screens/SDKUINewLoginView.h"
#include "Agreement/UI/DialogSupport.h"
#include "Configuration/AppServerConfig.h"
#include "GameObject.h"
#include "Input/Input.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "UI/Toggle.h"

#include <random>

namespace zantrel {

namespace {

// shared_from_this is typed as the base that declares it, so the pointer is cast back to T to
// reach the members of the concrete view. The view must already be owned by a shared_ptr, so this
// can't be used from a constructor.
template <class T>
std::weak_ptr<T> WeakOf(T& self) {
    return std::static_pointer_cast<T>(self.shared_from_this());
}

// A call on the view's handler while the view lives and its controller has one.
template <class View, class Call>
std::function<void()> OnHandler(View& view, Call call) {
    // A strong pointer here would let the callback keep the view alive for as long as the callback
    // itself exists.
    auto weak = WeakOf(view);
    return [weak, call] {
        auto self = weak.lock();
        if (!self) return;
        // The handler is looked up at click time, so one set or cleared after Init is respected.
        // The locked pointer keeps the view alive through the call, even if the handler closes the
        // screen.
        if (ILoginUIHandler* handler = self->Handler()) call(*handler);
    };
}

// The page is copied into the callback when the button is wired, so each click on that button asks
// for the same page. Without a controller the click is dropped.
template <class View>
std::function<void()> OpenPage(View& view, LoginUIPage page) {
    auto weak = WeakOf(view);
    return [weak, page] {
        auto self = weak.lock();
        if (!self) return;
        if (auto controller = self->Controller()) controller->OpenPage(page);
    };
}

// Binds a view method without arguments to a button. The view is locked for the whole call, so the
// method can finish even when it leads to the view being released.
template <class View>
std::function<void()> Member(View& view, void (View::*member)()) {
    auto weak = WeakOf(view);
    return [weak, member] {
        if (auto self = weak.lock()) ((*self).*member)();
    };
}

// Null when no configuration service is registered, so callers have to test the result before
// reading it.
std::shared_ptr<const AppServerConfig> ServerConfig() {
    auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    return config ? config->ServerConfig() : nullptr;
}

// The activeInHierarchy test keeps a page that is switched off, itself or through a parent, from
// submitting its form when Enter is pressed on another page.
bool ReturnPressed(const engine::Behaviour& view) {
    auto go = view.gameObject();
    return go && go->activeInHierarchy() && engine::Input::GetKeyDown(engine::Key::Enter);
}

}  // namespace

// ---- Overseas select page ----

std::shared_ptr<engine::Button> SDKUILoginSelectView::ButtonOf(std::int32_t id) const {
    // Null both for an id that has no button on this page and for a button the template did not
    // supply; Init relies on this to skip providers it cannot show.
    if (OptionAppleLogin().Equals(id)) return appleLoginButton;
    if (OptionFacebookLogin().Equals(id)) return facebookLoginButton;
    if (OptionGoogleLogin().Equals(id)) return googleLoginButton;
    if (OptionQQLogin().Equals(id)) return qqLoginButton;
    if (OptionQuorlaLogin().Equals(id)) return quorlaLoginButton;
    if (OptionTwitterLogin().Equals(id)) return twitterLoginButton;
    if (OptionWeChatLogin().Equals(id)) return wechatLoginButton;
    return nullptr;
}

void SDKUILoginSelectView::Init() {
    // All login buttons are hidden first and only enabled server items turn them back on, so
    // without a server configuration, or with an empty item list, none of them shows.
    DialogSupport::SetShown(zantrelLoginButton, false);
    DialogSupport::SetShown(guestLoginButton, false);
    DialogSupport::SetShown(providerLoginContainer, false);
    // The same ids are listed again for the wiring below. A provider added to ButtonOf needs its
    // id in both loops, or its button is neither hidden at the start nor wired.
    for (std::int32_t id : {1, 2, 3, 4, 7, 8, 10}) DialogSupport::SetShown(ButtonOf(id), false);
    if (auto server = ServerConfig()) {
        for (const auto& item : server->AuthItems) {
            if (!item.Enable) continue;
            auto option = LoginOptions::From(item.Category);
            // E-mail and phone share one button, since both lead to the same password page; having
            // both enabled just shows it twice over. For example, enabled items for phone, guest
            // and Google show the own-account button, the guest button, the Google button and the
            // provider container.
            if (IsOption<OptionEmailLogin>(option) || IsOption<OptionPhoneLogin>(option)) {
                DialogSupport::SetShown(zantrelLoginButton, true);
            } else if (IsOption<OptionGuestLogin>(option)) {
                DialogSupport::SetShown(guestLoginButton, true);
            } else if (auto button = ButtonOf(option->Id())) {
                // The container appears only together with a provider button. An item whose id
                // ButtonOf does not know shows nothing and leaves the container as it was.
                DialogSupport::SetShown(button, true);
                DialogSupport::SetShown(providerLoginContainer, true);
            }
        }
    }
    // Overseas logins need no agreement tick here.
    DialogSupport::SetShown(protocolContainer, false);
    // The buttons are wired whether they are shown or not; their visibility decides which ones the
    // user can reach.
    wiring_.Wire(closeButton, OnHandler(*this, [](ILoginUIHandler& h) { h.CloseUI(); }));
    wiring_.Wire(zantrelLoginButton, OpenPage(*this, LoginUIPage::PwdLoginPage("")));
    wiring_.Wire(guestLoginButton, OnHandler(*this, [](ILoginUIHandler& h) {
                     h.LoginWithProviderOptions(std::make_shared<OptionGuestLogin>(), true);
                 }));
    // The id is captured by value because the loop variable is gone by the time of a click. The
    // option object is made anew for each click.
    for (std::int32_t id : {1, 2, 3, 4, 7, 8, 10})
        wiring_.Wire(ButtonOf(id), OnHandler(*this, [id](ILoginUIHandler& h) {
                         h.LoginWithProviderOptions(LoginOptions::From(id), true);
                     }));
    wiring_.Wire(agreementButton, OnHandler(*this, [](ILoginUIHandler& h) { h.OpenTermsOfUse(); }));
    wiring_.Wire(privacyProtocolButton, OnHandler(*this, [](ILoginUIHandler& h) { h.OpenPrivacyPolicy(); }));
}

void SDKUILoginSelectView::DeInit() { wiring_.Clear(); }

// The keys equal the member names and must match the template's field names, so renaming one means
// changing the template as well. ReadObject serves the plain GameObject fields, ReadComponent the
// typed ones.
void SDKUILoginSelectView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "zantrelLoginButton", context, zantrelLoginButton);
    DialogSupport::ReadComponent(fields, "guestLoginButton", context, guestLoginButton);
    DialogSupport::ReadObject(fields, "protocolContainer", context, protocolContainer);
    DialogSupport::ReadComponent(fields, "protocolToggle", context, protocolToggle);
    DialogSupport::ReadComponent(fields, "agreementButton", context, agreementButton);
    DialogSupport::ReadComponent(fields, "privacyProtocolButton", context, privacyProtocolButton);
    DialogSupport::ReadObject(fields, "providerLoginContainer", context, providerLoginContainer);
    DialogSupport::ReadComponent(fields, "facebookLoginButton", context, facebookLoginButton);
    DialogSupport::ReadComponent(fields, "twitterLoginButton", context, twitterLoginButton);
    DialogSupport::ReadComponent(fields, "googleLoginButton", context, googleLoginButton);
    DialogSupport::ReadComponent(fields, "appleLoginButton", context, appleLoginButton);
    DialogSupport::ReadComponent(fields, "wechatLoginButton", context, wechatLoginButton);
    DialogSupport::ReadComponent(fields, "qqLoginButton", context, qqLoginButton);
    DialogSupport::ReadComponent(fields, "quorlaLoginButton", context, quorlaLoginButton);
}

// ---- account page ----

std::shared_ptr<engine::InputField> SDKUIEmailOrPhonePwdView::AccountField() const {
    // The region is asked on each call. Show picks the visible field by the same test, and the two
    // must agree, or the text would be read from a hidden field.
    return ScreenSupport::IsOverseas() ? emailInputField : phoneInputField;
}

// Used when there is no stored account to offer: from FirstShow when the list is empty, and after
// the last record has been removed.
void SDKUIEmailOrPhonePwdView::HideHistoryButtons() {
    if (auto go = gameObject())
        for (const auto& extension : go->GetComponentsInChildren<ZTInputFieldExtension>(true))
            extension->UpdateMeunItemRecord(false);
}

void SDKUIEmailOrPhonePwdView::Init() {
    wiring_.Wire(retrieveButton, OpenPage(*this, LoginUIPage::RetrievePage()));
    wiring_.Wire(registerButton, OpenPage(*this, LoginUIPage::RegisterPage()));
    wiring_.Wire(loginButton, Member(*this, &SDKUIEmailOrPhonePwdView::OnLogin));
    wiring_.Wire(smsCodeViewButton, OpenPage(*this, LoginUIPage::CodeLoginPage()));
    wiring_.Wire(pwdViewButton, OpenPage(*this, LoginUIPage::PwdLoginPage("")));
    wiring_.Wire(closeButton, OnHandler(*this, [](ILoginUIHandler& h) { h.CloseUI(); }));
    wiring_.Wire(backButton, OpenPage(*this, LoginUIPage::SelectPage()));
    wiring_.Wire(smsButton, Member(*this, &SDKUIEmailOrPhonePwdView::OnSendCode));
    if (recordScrollView) {
        // Set here and again in FirstShow, so the list follows a handler that the view was given
        // between the two.
        recordScrollView->Handler = Handler();
        // The view owns the list and the list keeps these listeners, so a strong capture would
        // make a cycle that holds both alive until DeInit.
        auto weak = WeakOf(*this);
        recordScrollView->onSelectRecord.AddListener([weak](const std::string& name) {
            auto self = weak.lock();
            if (auto field = self ? self->AccountField() : nullptr) field->setText(name);
        });
        recordScrollView->onRemoveAllItem.AddListener([weak] {
            auto self = weak.lock();
            if (!self) return;
            // The field may still show an account whose record was just removed, so it is emptied
            // along with hiding the history buttons.
            ScreenSupport::Clear(self->AccountField());
            self->HideHistoryButtons();
        });
    }
}

void SDKUIEmailOrPhonePwdView::DeInit() {
    wiring_.Clear();
    // The wiring covers only the buttons; the list's listeners were added directly and have to go
    // here. Otherwise a later Init would add a second set and each selection would be handled
    // twice. Listeners that others added to these two events are removed too.
    if (recordScrollView) {
        recordScrollView->onSelectRecord.RemoveAllListeners();
        recordScrollView->onRemoveAllItem.RemoveAllListeners();
    }
}

void SDKUIEmailOrPhonePwdView::FirstShow() {
    ILoginUIHandler* handler = Handler();
    if (recordScrollView) recordScrollView->Handler = handler;
    // A missing handler counts as having no stored accounts. Otherwise the first one is filled in:
    // with the list "a", "b" the field starts as "a".
    const auto accounts = handler ? handler->GetAccounts() : std::vector<std::string>();
    if (accounts.empty())
        HideHistoryButtons();
    else if (auto field = AccountField())
        field->setText(accounts.front());
}

void SDKUIEmailOrPhonePwdView::ApplyPage(const LoginUIPage& page) {
    // Any state other than CodeLoginPage means password mode, so 201 gives true and 202 gives
    // false. This only records the mode; the visible parts change at the next Show.
    isPwd = page.PageState != UILoginPageState::CodeLoginPage;
}

void SDKUIEmailOrPhonePwdView::Show(bool pwd, const std::string&) {
    // The mode has to be set before Show(), which chooses the visible parts from it.
    isPwd = pwd;
    Show();
}

void SDKUIEmailOrPhonePwdView::Show() {
    const bool overseas = ScreenSupport::IsOverseas();
    // Each pair is switched by opposite conditions, so one side is shown and the other hidden. For
    // example, Overseas in code mode shows the e-mail field, its placeholder, the code container
    // and the button to the password page, and hides the phone field, the password container and
    // the button to the code page.
    DialogSupport::SetShown(phoneInputField, !overseas);
    DialogSupport::SetShown(phonePlaceholder, !overseas);
    DialogSupport::SetShown(emailInputField, overseas);
    DialogSupport::SetShown(emailPlaceholder, overseas);
    DialogSupport::SetShown(pwdContainer, isPwd);
    DialogSupport::SetShown(smsCodeViewButton, isPwd);
    DialogSupport::SetShown(verifyCodeContainer, !isPwd);
    DialogSupport::SetShown(pwdViewButton, !isPwd);
    SDKUILoginBase::Show();
}

void SDKUIEmailOrPhonePwdView::Hide() {
    // The password and code are wiped so they do not reappear when the page is shown again. The
    // account stays, which spares typing it again after a visit to another page.
    ScreenSupport::Clear(pwdInputField);
    ScreenSupport::Clear(smsInputField);
    SDKUILoginBase::Hide();
}

void SDKUIEmailOrPhonePwdView::Update() {
    // Enter takes the same path as the login button, including all of its checks.
    if (ReturnPressed(*this)) OnLogin();
}

void SDKUIEmailOrPhonePwdView::OnLogin() {
    const std::string account = ScreenSupport::Trimmed(AccountField());
    // The password is trimmed here just as in OnRegister and OnRetrieve. The three must stay
    // alike, or a password typed with a space at its end would be registered in one form and sent
    // in another at login.
    const std::string password = ScreenSupport::Trimmed(pwdInputField);
    const std::string code = ScreenSupport::Trimmed(smsInputField);
    // AccountError yields a message key when the account is refused and nothing when it passes.
    // The checks stop at the first failure, so one problem is reported at a time, the account's
    // first.
    if (auto error = ScreenSupport::AccountError(account, ScreenSupport::IsOverseas()))
        return ScreenSupport::FailKey(*error);
    ILoginUIHandler* handler = Handler();
    if (isPwd) {
        // The password rules apply in password mode only, so text left in a hidden password field
        // can't block a login by code.
        if (auto error = ScreenSupport::PasswordError(password)) return ScreenSupport::FailKey(*error);
        if (handler) handler->LoginWithPassword(account, password);
        return;
    }
    // Only an empty code is refused here; its length and characters are not checked.
    if (code.empty()) return ScreenSupport::FailKey("account.page.login.code.title");
    if (handler) handler->LoginWithCode(account, code);
}

// Needs a valid account but no password or code. The category follows the region, like the field
// the account is read from. The count-down is made only once the account has passed and a handler
// exists, so a refused account does not start it.
void SDKUIEmailOrPhonePwdView::OnSendCode() {
    const bool overseas = ScreenSupport::IsOverseas();
    const std::string account = ScreenSupport::Trimmed(AccountField());
    if (auto error = ScreenSupport::AccountError(account, overseas)) return ScreenSupport::FailKey(*error);
    if (ILoginUIHandler* handler = Handler())
        handler->SendVerificationCode(account, overseas ? CodeCategory::Email : CodeCategory::Phone, CodeAction::Login,
                                      ScreenSupport::CountDown(timerHandler));
}

void SDKUIEmailOrPhonePwdView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "emailInputField", context, emailInputField);
    DialogSupport::ReadObject(fields, "emailPlaceholder", context, emailPlaceholder);
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadObject(fields, "phonePlaceholder", context, phonePlaceholder);
    DialogSupport::ReadObject(fields, "pwdContainer", context, pwdContainer);
    DialogSupport::ReadComponent(fields, "pwdInputField", context, pwdInputField);
    DialogSupport::ReadComponent(fields, "retrieveButton", context, retrieveButton);
    DialogSupport::ReadComponent(fields, "registerButton", context, registerButton);
    DialogSupport::ReadComponent(fields, "loginButton", context, loginButton);
    DialogSupport::ReadComponent(fields, "smsCodeViewButton", context, smsCodeViewButton);
    DialogSupport::ReadComponent(fields, "pwdViewButton", context, pwdViewButton);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "backButton", context, backButton);
    DialogSupport::ReadObject(fields, "verifyCodeContainer", context, verifyCodeContainer);
    DialogSupport::ReadComponent(fields, "timerHandler", context, timerHandler);
    DialogSupport::ReadComponent(fields, "smsInputField", context, smsInputField);
    DialogSupport::ReadComponent(fields, "smsButton", context, smsButton);
    // May stay null when the template has no record list; Init, DeInit and FirstShow test it
    // before use.
    DialogSupport::ReadComponent(fields, "recordScrollView", context, recordScrollView);
}

// ---- register and retrieve page ----

std::shared_ptr<engine::InputField> SDKUIRegisterAndRetrieveView::AccountField() const {
    // Must choose by the same region test as this view's Show, which makes only one of the two
    // fields visible.
    return ScreenSupport::IsOverseas() ? emailInputField : phoneInputField;
}

void SDKUIRegisterAndRetrieveView::Init() {
    // Back leads to the password page from either mode, not to the select page.
    wiring_.Wire(backButton, OpenPage(*this, LoginUIPage::PwdLoginPage("")));
    wiring_.Wire(closeButton, OnHandler(*this, [](ILoginUIHandler& h) { h.CloseUI(); }));
    // Both send buttons share one method: OnSendCode takes the purpose and the count-down from the
    // current mode, not from the button that was pressed.
    wiring_.Wire(smsButton, Member(*this, &SDKUIRegisterAndRetrieveView::OnSendCode));
    wiring_.Wire(retSmsButton, Member(*this, &SDKUIRegisterAndRetrieveView::OnSendCode));
    wiring_.Wire(registerButton, Member(*this, &SDKUIRegisterAndRetrieveView::OnRegister));
    wiring_.Wire(retrieveButton, Member(*this, &SDKUIRegisterAndRetrieveView::OnRetrieve));
}

void SDKUIRegisterAndRetrieveView::DeInit() { wiring_.Clear(); }

void SDKUIRegisterAndRetrieveView::ApplyPage(const LoginUIPage& page) {
    // Any state other than RetrievePage means register mode, so 203 gives true and 301 gives
    // false. Like the login page, this takes effect at the next Show.
    isRegister = page.PageState != UILoginPageState::RetrievePage;
}

void SDKUIRegisterAndRetrieveView::Show(bool registerMode) {
    isRegister = registerMode;
    Show();
}

void SDKUIRegisterAndRetrieveView::Show() {
    const bool overseas = ScreenSupport::IsOverseas();
    DialogSupport::SetShown(phoneInputField, !overseas);
    DialogSupport::SetShown(phonePlaceholder, !overseas);
    DialogSupport::SetShown(emailInputField, overseas);
    DialogSupport::SetShown(emailPlaceholder, overseas);
    // The mode swaps two sets of controls, while the account field depends on the region alone.
    // Mainland in retrieve mode, for example, shows the phone field with the new-password and
    // retrieve-code parts. The new password field is switched together with its container, so both
    // have to be shown for it to appear.
    DialogSupport::SetShown(newPwdContainer, !isRegister);
    DialogSupport::SetShown(newPwdInputField, !isRegister);
    DialogSupport::SetShown(retrieveButton, !isRegister);
    DialogSupport::SetShown(retrieveVCodeContainer, !isRegister);
    DialogSupport::SetShown(pwdContainer, isRegister);
    DialogSupport::SetShown(verifyCodeContainer, isRegister);
    DialogSupport::SetShown(registerButton, isRegister);
    SDKUILoginBase::Show();
}

void SDKUIRegisterAndRetrieveView::Hide() {
    // The fields of both modes are wiped, not just the visible ones, because the view can be shown
    // next in the other mode. The account is kept.
    ScreenSupport::Clear(pwdInputField);
    ScreenSupport::Clear(newPwdInputField);
    ScreenSupport::Clear(smsInputField);
    ScreenSupport::Clear(retSmsInputField);
    SDKUILoginBase::Hide();
}

void SDKUIRegisterAndRetrieveView::Update() {
    if (!ReturnPressed(*this)) return;
    // Enter submits the mode that is on screen, through the same checks as its button.
    if (isRegister)
        OnRegister();
    else
        OnRetrieve();
}

void SDKUIRegisterAndRetrieveView::OnRegister() {
    // Reads the register mode's own password and code fields, so what was typed in retrieve mode
    // is not sent. Account, password and code are checked in that order, and the first failure
    // ends the attempt.
    const std::string account = ScreenSupport::Trimmed(AccountField());
    const std::string password = ScreenSupport::Trimmed(pwdInputField);
    const std::string code = ScreenSupport::Trimmed(smsInputField);
    if (auto error = ScreenSupport::AccountError(account, ScreenSupport::IsOverseas()))
        return ScreenSupport::FailKey(*error);
    if (auto error = ScreenSupport::PasswordError(password)) return ScreenSupport::FailKey(*error);
    if (code.empty()) return ScreenSupport::FailKey("account.page.login.code.title");
    // Unlike RetrievePassword, this call takes no category, so the handler is not told here
    // whether the account is an e-mail address or a phone number.
    if (ILoginUIHandler* handler = Handler()) handler->RegisterAndLogin(account, password, code);
}

void SDKUIRegisterAndRetrieveView::OnRetrieve() {
    const bool overseas = ScreenSupport::IsOverseas();
    const std::string account = ScreenSupport::Trimmed(AccountField());
    // The retrieve mode has its own password and code fields; reading the register ones would
    // submit text the user can't see in this mode.
    const std::string password = ScreenSupport::Trimmed(newPwdInputField);
    const std::string code = ScreenSupport::Trimmed(retSmsInputField);
    if (auto error = ScreenSupport::AccountError(account, overseas)) return ScreenSupport::FailKey(*error);
    if (auto error = ScreenSupport::PasswordError(password)) return ScreenSupport::FailKey(*error);
    if (code.empty()) return ScreenSupport::FailKey("account.page.login.code.title");
    if (ILoginUIHandler* handler = Handler())
        handler->RetrievePassword(account, password, code, overseas ? CodeCategory::Email : CodeCategory::Phone);
}

void SDKUIRegisterAndRetrieveView::OnSendCode() {
    const bool overseas = ScreenSupport::IsOverseas();
    const std::string account = ScreenSupport::Trimmed(AccountField());
    if (auto error = ScreenSupport::AccountError(account, overseas)) return ScreenSupport::FailKey(*error);
    ILoginUIHandler* handler = Handler();
    if (!handler) return;
    // Region and mode are independent choices. Overseas in retrieve mode sends Email with
    // ChangePassword and uses retTimerHandler; Mainland in register mode sends Phone with Signup
    // and uses timerHandler. The count-down has to match the mode, or it would run on the hidden
    // send button.
    handler->SendVerificationCode(account, overseas ? CodeCategory::Email : CodeCategory::Phone,
                                  isRegister ? CodeAction::Signup : CodeAction::ChangePassword,
                                  ScreenSupport::CountDown(isRegister ? timerHandler : retTimerHandler));
}

void SDKUIRegisterAndRetrieveView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "backButton", context, backButton);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "emailInputField", context, emailInputField);
    DialogSupport::ReadObject(fields, "emailPlaceholder", context, emailPlaceholder);
    DialogSupport::ReadComponent(fields, "phoneInputField", context, phoneInputField);
    DialogSupport::ReadObject(fields, "phonePlaceholder", context, phonePlaceholder);
    DialogSupport::ReadObject(fields, "pwdContainer", context, pwdContainer);
    DialogSupport::ReadComponent(fields, "pwdInputField", context, pwdInputField);
    DialogSupport::ReadObject(fields, "newPwdContainer", context, newPwdContainer);
    DialogSupport::ReadComponent(fields, "newPwdInputField", context, newPwdInputField);
    DialogSupport::ReadObject(fields, "verifyCodeContainer", context, verifyCodeContainer);
    DialogSupport::ReadComponent(fields, "timerHandler", context, timerHandler);
    DialogSupport::ReadComponent(fields, "smsInputField", context, smsInputField);
    DialogSupport::ReadComponent(fields, "smsButton", context, smsButton);
    DialogSupport::ReadObject(fields, "retrieveVCodeContainer", context, retrieveVCodeContainer);
    DialogSupport::ReadComponent(fields, "retTimerHandler", context, retTimerHandler);
    DialogSupport::ReadComponent(fields, "retSmsInputField", context, retSmsInputField);
    DialogSupport::ReadComponent(fields, "retSmsButton", context, retSmsButton);
    DialogSupport::ReadComponent(fields, "registerButton", context, registerButton);
    DialogSupport::ReadComponent(fields, "retrieveButton", context, retrieveButton);
}

// ---- inner sandbox account ----

std::string SDKUIInnerAccountView::RandomName() {
    // Seeded once, on the first call; later calls go on with the same sequence. The generator is
    // shared without a lock, so calls have to stay on one thread.
    static std::mt19937 engine{std::random_device{}()};
    const std::string alphabet = kRandomAlphabet;
    // Both bounds are inclusive, hence the minus one: the 62 characters give indexes 0 to 61. With
    // 15 picks, a repeated name is very unlikely, but nothing here checks for one.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string name;
    for (int i = 0; i < kRandomLength; ++i) name += alphabet[pick(engine)];
    return name;
}

// The callbacks read UIHandler when clicked, so the wiring does not depend on the handler that
// Load assigns after creating the instance.
void SDKUIInnerAccountView::Awake() {
    wiring_.Wire(closeButton, Member(*this, &SDKUIInnerAccountView::OnClose));
    wiring_.Wire(commitButton, Member(*this, &SDKUIInnerAccountView::OnCommit));
    wiring_.Wire(randomAccountButton, Member(*this, &SDKUIInnerAccountView::OnRandom));
}

void SDKUIInnerAccountView::Start() {
    DialogSupport::EnsureEventSystem(*this);
    // Load has to have assigned the handler before this runs for the last name to appear. With no
    // handler or no earlier name, the field keeps the template's text.
    const std::string last = UIHandler ? UIHandler->LastInnerAccount() : std::string();
    if (!last.empty() && accountInputField) accountInputField->setText(last);
}

void SDKUIInnerAccountView::OnDestroy() {
    wiring_.Clear();
    // The handler is a plain pointer that this view does not own. Clearing it makes a late
    // OnCommit or OnClose skip the handler.
    UIHandler = nullptr;
}

void SDKUIInnerAccountView::OnCommit() {
    const std::string name = ScreenSupport::Trimmed(accountInputField);
    // The name is trimmed first, so one made only of spaces counts as empty. That is merely
    // logged, and the screen stays open for another try.
    if (name.empty()) {
        AccountLogger::Warning("Inner account cannot be empty.");
        return;
    }
    // The view does not hide itself after a commit; closing the screen is left to the handler's
    // side.
    if (UIHandler) UIHandler->CommitInnerAccount(name);
}

void SDKUIInnerAccountView::OnClose() {
    if (auto go = gameObject()) {
        // Pairs with EnsureEventSystem in Start. The object is only hidden here; destroying it is
        // the job of InnerAccountScreen::Close.
        DialogSupport::ReleaseEventSystems(*go);
        go->SetActive(false);
    }
    // Comes last because the handler may close the whole screen from this call; the method touches
    // nothing of the view afterwards.
    if (UIHandler) UIHandler->CloseInnerAccountUI();
}

void SDKUIInnerAccountView::OnRandom() {
    // Only replaces the text in the field; the name is not submitted until OnCommit.
    if (accountInputField) accountInputField->setText(RandomName());
}

void SDKUIInnerAccountView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadComponent(fields, "accountInputField", context, accountInputField);
    DialogSupport::ReadComponent(fields, "randomAccountButton", context, randomAccountButton);
}

// Returns null when the template does not load or lacks the view component, so the caller has to
// check. The handler is not owned and must stay valid as long as the view can call it.
std::shared_ptr<InnerAccountScreen> InnerAccountScreen::Load(ILoginInnerAccountHandler* handler) {
    auto go = AccountScreens::Instantiate(LoginUIInnerAccount::kTemplate, kName);
    if (!go) return nullptr;
    auto view = go->GetComponent<SDKUIInnerAccountView>();
    if (!view) {
        AccountLogger::Error(std::string("内部账号界面缺少 SDKUIInnerAccountView: ") + LoginUIInnerAccount::kTemplate);
        // Without this the unusable instance would stay in the scene with no screen object able to
        // close it.
        engine::Object::Destroy(go);
        return nullptr;
    }
    view->UIHandler = handler;
    auto screen = std::make_shared<InnerAccountScreen>();
    // Held weakly, so the screen object does not keep the instance alive and Close can tell when
    // it was destroyed elsewhere.
    screen->root_ = go;
    return screen;
}

void InnerAccountScreen::Close() {
    auto root = root_.lock();
    // Forgotten before the teardown starts, so a second Close, even one made from within the
    // teardown, finds nothing to do.
    root_.reset();
    // Also covers an instance that was destroyed from outside or is already waiting for it, so it
    // is not torn down twice.
    if (!engine::IsAlive(root) || root->destroyPending()) return;
    DialogSupport::ReleaseEventSystems(*root);
    // Hides the screen at once, since the destruction itself may still be pending after the call.
    root->SetActive(false);
    engine::Object::Destroy(root);
}

}  // namespace zantrel
