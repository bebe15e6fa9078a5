/*
 * Connects the account services to whatever screens have been registered, without depending on a
 * concrete screen class. Makers and presenters sit in one process-wide registry, and each loader
 * creates its view from there on first use and keeps it until Close. The open methods call Prepare
 * themselves and return false when no view could be made. Toasts and the loading indicator fall
 * back to the log when nothing is registered.
 */
#include "Account/UI/LoginUI.h"

#include "Account/AccountLogger.h"

namespace zantrel {

namespace {

// An empty std::function in a slot means that nothing is registered for that screen.
struct Screens {
    LoginUI::Maker login;
    BindViewUI::Maker bind;
    LoginUIInnerAccount::Maker inner;
    ToastUI::Presenter toast;
    Loader::Presenter loader;
};
// A local static is built on first use, so a maker can be registered even during static
// initialization of another source file.
Screens& S() {
    static Screens screens;
    return screens;
}

const char* StyleName(ToastStyle style) {
    switch (style) {
        case ToastStyle::Normal:
            return "normal";
        case ToastStyle::Success:
            return "success";
        case ToastStyle::Warning:
            return "warning";
        case ToastStyle::Failure:
            return "failure";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "";
}

// Returns true at once for a view that is already loaded, so a newly set maker takes effect only
// after Close. A missing maker and a maker that returns null end the same way: an error with the
// template path is logged and false is returned. The next call tries again.
template <class View, class Maker, class Handler>
bool Load(std::shared_ptr<View>& view, const Maker& maker, Handler* handler, const char* path) {
    if (view) return true;
    if (maker) view = maker(handler);
    if (!view) AccountLogger::Error(std::string("登录界面加载失败: ") + path);
    return view != nullptr;
}

}  // namespace

std::string to_string(UILoginPageState state) {
    switch (state) {
        case UILoginPageState::UnknownPage:
            return "UnknownPage";
        case UILoginPageState::LoginSelectPage:
            return "LoginSelectPage";
        case UILoginPageState::PwdLoginPage:
            return "PwdLoginPage";
        case UILoginPageState::CodeLoginPage:
            return "CodeLoginPage";
        case UILoginPageState::RegisterPage:
            return "RegisterPage";
        case UILoginPageState::RetrievePage:
            return "RetrievePage";
        case UILoginPageState::LoginLimitPage:
            return "LoginLimitPage";
        case UILoginPageState::AntiAddictionPage:
            return "AntiAddictionPage";
        case UILoginPageState::CoolDownTipsPage:
            return "CoolDownTipsPage";
        case UILoginPageState::MiniGameSyncPage:
            return "MiniGameSyncPage";
    }
    // A number without a name is printed as digits, so a cast from 500 gives "500", while 999
    // gives "MiniGameSyncPage".
    return std::to_string(static_cast<int>(state));
}

void LoginUI::SetMaker(Maker maker) { S().login = std::move(maker); }
bool LoginUI::Prepare() { return Load(view_, S().login, handler_, kTemplate); }
bool LoginUI::JumpTo(const LoginUIPage& page) {
    if (!Prepare()) return false;
    view_->OpenPage(page);
    return true;
}
void LoginUI::Close() {
    if (!view_) return;
    // The member is emptied before the view is told to close. If closing calls back into this
    // loader, IsLoaded is already false and a nested Close returns at once. The local pointer
    // keeps the view alive until its Close has returned.
    auto view = std::move(view_);
    view_.reset();
    view->Close();
}

void BindViewUI::SetMaker(Maker maker) { S().bind = std::move(maker); }
bool BindViewUI::Prepare() { return Load(view_, S().bind, handler_, kTemplate); }
bool BindViewUI::OpenForedPhoneUI() {
    if (!Prepare()) return false;
    // True asks for the forced variant of the phone screen. OpenPhoneUI loads the same view and
    // passes false.
    view_->RoloadBindPhoneUI(true);
    return true;
}
bool BindViewUI::OpenPhoneUI() {
    if (!Prepare()) return false;
    view_->RoloadBindPhoneUI(false);
    return true;
}
bool BindViewUI::OpenEmailUI() {
    if (!Prepare()) return false;
    view_->ReloadBindEmailUI();
    return true;
}
void BindViewUI::Close() {
    if (!view_) return;
    auto view = std::move(view_);
    view_.reset();
    view->Close();
}

void LoginUIInnerAccount::SetMaker(Maker maker) { S().inner = std::move(maker); }
bool LoginUIInnerAccount::Prepare() { return Load(view_, S().inner, handler_, kTemplate); }
void LoginUIInnerAccount::Close() {
    if (!view_) return;
    auto view = std::move(view_);
    view_.reset();
    view->Close();
}

void ToastUI::SetPresenter(Presenter presenter) { S().toast = std::move(presenter); }
void ToastUI::Show(const std::string& message, float seconds, ToastStyle style) const {
    if (S().toast) {
        S().toast(message, seconds, style);
        return;
    }
    // Without a presenter the duration is dropped, and a failure toast is logged at info level
    // like the others, for example "Toast(failure): text".
    AccountLogger::Info(std::string("Toast(") + StyleName(style) + "): " + message);
}

void Loader::SetPresenter(Presenter presenter) { S().loader = std::move(presenter); }
void Loader::Show() const {
    if (S().loader)
        S().loader(true);
    else
        AccountLogger::Info("Loading: show");
}
void Loader::Hide() const {
    if (S().loader)
        S().loader(false);
    else
        AccountLogger::Info("Loading: hide");
}

// Assigning a fresh struct empties all five slots at once. Views that loaders already hold stay
// open, as the registry never owned them.
void ResetAccountScreens() { S() = Screens(); }

}  // namespace zantrel
