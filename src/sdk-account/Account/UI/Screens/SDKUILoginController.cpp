/*
 * Shows one login page at a time and links the page views to the login handler. OpenPage hides the
 * view of currentPage_, looks up the new page's view through ViewOf, hands it the page and shows
 * it, then stores the page and reports the switch to UIHandler. currentPage_ therefore decides
 * both what gets hidden next and what counts as a repeat. A view finds the controller among its
 * parents on waking and reads UIHandler through it on each call.
 */
#include "Account/UI/Screens/SDKUILoginController.h"

#include "Account/AccountLogger.h"
#include "Agreement/UI/DialogSupport.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

namespace zantrel {

const NotificationKey<AuthProviderOption> SDKUILoginController::NotificationKey_AuthProvider(
    "SDKUILoginController_AuthProvider");

void from_json(const runtime::Json& json, AuthProviderOption& payload) {
    payload.Option = LoginOptions::From(json.at("id").get<std::int32_t>());
}

void SDKUILoginBase::Awake() {
    // Set before Init, which may already need Controller() or Handler(). The link is weak because
    // the controller owns its views through shared pointers.
    controller_ = GetComponentInParent<SDKUILoginController>(true);
    inited_ = true;
    Init();
}

void SDKUILoginBase::Start() { FirstShow(); }

void SDKUILoginBase::OnDestroy() {
    // A view whose object was never activated has not run Init, so there is nothing to undo.
    if (inited_) DeInit();
}

void SDKUILoginBase::Show() {
    if (auto go = gameObject()) go->SetActive(true);
}

void SDKUILoginBase::Hide() {
    if (auto go = gameObject()) go->SetActive(false);
}

void SDKUILoginBase::ApplyPage(const LoginUIPage&) {}

ILoginUIHandler* SDKUILoginBase::Handler() const {
    auto controller = Controller();
    return controller ? controller->UIHandler : nullptr;
}

void SDKUILoginController::Awake() {
    // All hidden matches the initial UnknownPage state: the first OpenPage finds no view to hide.
    for (const auto& view : {loginSelectView, registerAndRetrieveView, emailOrPhonePwdView, loginLimitView,
                             coolDownTipsView, antiAddictionView, newLoginView, miniGameSyncView})
        DialogSupport::SetShown(view, false);
}

void SDKUILoginController::Start() { DialogSupport::EnsureEventSystem(*this); }

void SDKUILoginController::OnDestroy() { UIHandler = nullptr; }

std::shared_ptr<SDKUILoginBase> SDKUILoginController::ViewOf(UILoginPageState state) const {
    switch (state) {
        case UILoginPageState::LoginSelectPage: {
            auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
            // Without a configuration service this is false, so newLoginView is used.
            const bool overseas = config && config->SdkServiceTarget() == ServiceTarget::Overseas;
            return overseas ? loginSelectView : newLoginView;
        }
        case UILoginPageState::PwdLoginPage:
        case UILoginPageState::CodeLoginPage:
            return emailOrPhonePwdView;
        case UILoginPageState::RegisterPage:
        case UILoginPageState::RetrievePage:
            return registerAndRetrieveView;
        case UILoginPageState::LoginLimitPage:
            return loginLimitView;
        case UILoginPageState::AntiAddictionPage:
            return antiAddictionView;
        case UILoginPageState::CoolDownTipsPage:
            return coolDownTipsView;
        case UILoginPageState::MiniGameSyncPage:
            return miniGameSyncView;
        case UILoginPageState::UnknownPage:
            break;
    }
    return nullptr;
}

void SDKUILoginController::HideCurrentPage() {
    // ViewOf reads the service target anew on each call, so both candidates are hidden here
    // instead of relying on it to name the view that was opened.
    if (currentPage_.PageState == UILoginPageState::LoginSelectPage) {
        if (loginSelectView) loginSelectView->Hide();
        if (newLoginView) newLoginView->Hide();
        return;
    }
    if (auto view = ViewOf(currentPage_.PageState)) view->Hide();
}

// Separates an unknown page, which is logged, from a known page whose view field is empty, which
// shows nothing and logs nothing.
static bool KnownPage(UILoginPageState state) {
    switch (state) {
        case UILoginPageState::LoginSelectPage:
        case UILoginPageState::PwdLoginPage:
        case UILoginPageState::CodeLoginPage:
        case UILoginPageState::RegisterPage:
        case UILoginPageState::RetrievePage:
        case UILoginPageState::LoginLimitPage:
        case UILoginPageState::AntiAddictionPage:
        case UILoginPageState::CoolDownTipsPage:
        case UILoginPageState::MiniGameSyncPage:
            return true;
        case UILoginPageState::UnknownPage:
            break;
    }
    return false;
}

void SDKUILoginController::OpenPage(const LoginUIPage& page) {
    if (page.PageState == currentPage_.PageState) return;
    HideCurrentPage();
    if (KnownPage(page.PageState)) {
        if (auto view = ViewOf(page.PageState)) {
            // The page's text goes in before the view becomes visible. On a first opening this can
            // run before the view's Init, which waits for activation.
            view->ApplyPage(page);
            view->Show();
        }
    } else {
        AccountLogger::Warning("无法打开未知页面");
    }
    const LoginUIPage old = currentPage_;
    // Stored before the handler is told, so a handler that reads currentPage() or opens another
    // page from PageChanged already sees the new state.
    currentPage_ = page;
    if (UIHandler) UIHandler->PageChanged(old, page);
}

void SDKUILoginController::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "loginSelectView", context, loginSelectView);
    DialogSupport::ReadComponent(fields, "registerAndRetrieveView", context, registerAndRetrieveView);
    DialogSupport::ReadComponent(fields, "emailOrPhonePwdView", context, emailOrPhonePwdView);
    DialogSupport::ReadComponent(fields, "loginLimitView", context, loginLimitView);
    DialogSupport::ReadComponent(fields, "coolDownTipsView", context, coolDownTipsView);
    DialogSupport::ReadComponent(fields, "antiAddictionView", context, antiAddictionView);
    DialogSupport::ReadComponent(fields, "newLoginView", context, newLoginView);
    DialogSupport::ReadComponent(fields, "miniGameSyncView", context, miniGameSyncView);
}

}  // namespace zantrel
