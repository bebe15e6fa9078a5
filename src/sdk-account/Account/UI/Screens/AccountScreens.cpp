/*
 * Builds the real account screens from engine templates and plugs them into the loaders, the toast
 * and the loading indicator. Register has to run once before the services open a screen, and from
 * then on the makers create views on demand. Instantiate is the common path: it registers the
 * component types, loads the template and returns a named object or null. The screen wrappers and
 * the indicator hold weak references, so they check that an object still lives before using it.
 */
#include "Account/UI/Screens/AccountScreens.h"

#include "Account/AccountLogger.h"
#include "Account/UI/Screens/SDKUIAccountViews.h"
#include "Account/UI/Screens/SDKUIBindViews.h"
#include "Account/UI/Screens/SDKUIInputWidgets.h"
#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/Screens/SDKUIStatusViews.h"
#include "Account/UI/Screens/SDKUINewLoginView.h"
#include "Account/UI/Screens/SDKUIToast.h"
#include "Account/UI/Screens/SDKUIWidgets.h"
#include "Agreement/UI/DialogSupport.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "TypeRegistry.h"
#include "UI/UiTypes.h"

namespace zantrel {

namespace {

// Skips names that are already registered, which makes repeated calls harmless.
template <class T>
void RegisterType(const char* name) {
    if (!engine::TypeRegistry::Contains(name)) engine::TypeRegistry::Register<T>(name);
}

}  // namespace

// Types are registered first, so that components named in the template can be created even if
// Register was never called. A template that does not load and one that does not instantiate give
// the same logged error and a null result. Callers own the cleanup of the returned object if they
// find it unusable.
std::shared_ptr<engine::GameObject> AccountScreens::Instantiate(const char* path, const char* name) {
    RegisterTypes();
    auto tpl = engine::Resources::Load<engine::Template>(path);
    std::shared_ptr<engine::GameObject> go;
    if (tpl) go = engine::Template::Instantiate(tpl);
    if (!go) {
        AccountLogger::Error(std::string("界面加载失败: ") + path);
        return nullptr;
    }
    go->setName(name);
    return go;
}

namespace {

// Weak, so this reference alone does not keep the indicator alive. It is shared by ShowIndicator
// and HideIndicator.
std::weak_ptr<SDKUILoading>& LoadingInstance() {
    static std::weak_ptr<SDKUILoading> loading;
    return loading;
}

}  // namespace

// Runs on every Instantiate, and the check in RegisterType keeps that repeat cheap. A new
// component class used by a template has to be added here, under the exact name the template uses.
void AccountScreens::RegisterTypes() {
    engine::UiTypes::RegisterAll();
    RegisterType<SDKUIToast>("SDKUIToast");
    RegisterType<SDKUILoading>("SDKUILoading");
    RegisterType<SDKUIAlert>("SDKUIAlert");
    RegisterType<SDKUILoginController>("SDKUILoginController");
    RegisterType<SDKUINewLoginView>("SDKUINewLoginView");
    RegisterType<SDKUINewLoginButton>("SDKUINewLoginButton");
    RegisterType<ZTSmsCodeButtonTimerHandler>("ZTSmsCodeButtonTimerHandler");
    RegisterType<SDKUILoginLimitView>("SDKUILoginLimitView");
    RegisterType<SDKUICoolDownTipsView>("SDKUICoolDownTipsView");
    RegisterType<TUIToast>("TUIToast");
    RegisterType<SDKUIAntiAddictionView>("SDKUIAntiAddictionView");
    RegisterType<SDKUIMiniGameSyncView>("SDKUIMiniGameSyncView");
    RegisterType<SDKUIAdditionalInfoView>("SDKUIAdditionalInfoView");
    RegisterType<TolvaLinkText>("TolvaLinkText");
    RegisterType<SDKUINewLoginTextLinkHandler>("SDKUINewLoginTextLinkHandler");
    RegisterType<SDKUIBindView>("SDKUIBindView");
    RegisterType<SDKUINewBindPhoneView>("SDKUINewBindPhoneView");
    RegisterType<SDKUINewPhoneView>("SDKUINewPhoneView");
    RegisterType<SDKUILoginSelectView>("SDKUILoginSelectView");
    RegisterType<SDKUIEmailOrPhonePwdView>("SDKUIEmailOrPhonePwdView");
    RegisterType<SDKUIRegisterAndRetrieveView>("SDKUIRegisterAndRetrieveView");
    RegisterType<SDKUIInnerAccountView>("SDKUIInnerAccountView");
    RegisterType<ZTInputFieldExtension>("ZTInputFieldExtension");
    RegisterType<ZTInputFieldSyncValueChangeHandler>("ZTInputFieldSyncValueChangeHandler");
    RegisterType<ZTInputRecordScrollView>("ZTInputRecordScrollView");
    RegisterType<SDKUIRecordItem>("SDKUIRecordItem");
    RegisterType<ZTUIBackgroundHandler>("ZTUIBackgroundHandler");
    RegisterType<ZTUIContainerAutoScale>("ZTUIContainerAutoScale");
    RegisterType<ZTUIImageReplaceHanlder>("ZTUIImageReplaceHanlder");
}

// Makers only capture how to load a screen, so nothing is instantiated here. Calling this again
// simply replaces the registered functions with equal ones.
void AccountScreens::Register() {
    RegisterTypes();
    LoginUI::SetMaker(
        [](ILoginUIHandler* handler) -> std::shared_ptr<ILoginUIView> { return LoginScreen::Load(handler); });
    BindViewUI::SetMaker(
        [](IBindViewUIHandler* handler) -> std::shared_ptr<IBindView> { return BindScreen::Load(handler); });
    LoginUIInnerAccount::SetMaker([](ILoginInnerAccountHandler* handler) -> std::shared_ptr<IInnerAccountView> {
        return InnerAccountScreen::Load(handler);
    });
    ToastUI::SetPresenter(&AccountScreens::ShowToast);
    Loader::SetPresenter([](bool visible) { visible ? ShowIndicator() : HideIndicator(); });
}

void AccountScreens::ShowToast(const std::string& message, float seconds, ToastStyle style) {
    auto go = Instantiate(kToastTemplate, "TSDKToast");
    auto toast = go ? go->GetComponent<SDKUIToast>() : nullptr;
    // Covers both a template that failed to load and one without the toast component. In the
    // second case the object exists and is destroyed, or it would stay in the scene, and the
    // message still reaches the log.
    if (!toast) {
        if (go) engine::Object::Destroy(go);
        AccountLogger::Info("Toast: " + message);
        return;
    }
    switch (style) {
        // Warnings take a separate initializer without an anchor or a style. The other three share
        // Init and differ only in the style.
        case ToastStyle::Warning:
            toast->InitNew(message, seconds);
            break;
        case ToastStyle::Success:
            toast->Init(message, seconds, engine::TextAnchor::MiddleCenter, SDKToastStyle::Success);
            break;
        case ToastStyle::Failure:
            toast->Init(message, seconds, engine::TextAnchor::MiddleCenter, SDKToastStyle::Fail);
            break;
        case ToastStyle::Normal:
            toast->Init(message, seconds, engine::TextAnchor::MiddleCenter, SDKToastStyle::Normal);
            break;
    }
}

void AccountScreens::ShowIndicator() {
    auto loading = LoadingInstance().lock();
    // The component can still be locked after its game object was destroyed, for instance while
    // someone else holds a shared pointer. The second test catches that, and a new indicator is
    // made.
    if (!loading || !engine::IsAlive(loading->gameObject())) {
        auto go = Instantiate(kLoadingTemplate, "Loading");
        loading = go ? go->GetComponent<SDKUILoading>() : nullptr;
        if (!loading) {
            if (go) engine::Object::Destroy(go);
            return;
        }
        // Stored only once the component was found, so a failed attempt leaves nothing behind and
        // the next call tries again.
        LoadingInstance() = loading;
    }
    loading->Show();
}

void AccountScreens::HideIndicator() {
    auto loading = LoadingInstance().lock();
    // Forgotten before it is hidden, so the next ShowIndicator builds a new one. Calls are not
    // counted: after two shows, a single hide removes the indicator.
    LoadingInstance().reset();
    if (!loading) return;
    loading->Hide();
    if (auto go = loading->gameObject()) engine::Object::Destroy(go);
}

// Returns null if the template or its controller is missing, and LoginUI then reports the load as
// failed. The wrapper is created last, so a returned screen had both parts at that moment.
std::shared_ptr<LoginScreen> LoginScreen::Load(ILoginUIHandler* handler) {
    auto go = AccountScreens::Instantiate(LoginUI::kTemplate, "TolvaLoginView");
    if (!go) return nullptr;
    auto controller = go->GetComponent<SDKUILoginController>();
    if (!controller) {
        AccountLogger::Error(std::string("登录界面缺少 SDKUILoginController: ") + LoginUI::kTemplate);
        engine::Object::Destroy(go);
        return nullptr;
    }
    // Set before the screen is handed out, so the controller has its handler by the time OpenPage
    // can be called.
    controller->UIHandler = handler;
    auto screen = std::make_shared<LoginScreen>();
    screen->root_ = go;
    screen->controller_ = controller;
    return screen;
}

// Returns the controller only while it is usable. It may be gone, its game object may be dead, or
// the object may be waiting for destruction, and all three cases give null.
std::shared_ptr<SDKUILoginController> LoginScreen::Controller() const {
    auto controller = controller_.lock();
    if (!controller || !engine::IsAlive(controller->gameObject()) || controller->gameObject()->destroyPending())
        return nullptr;
    return controller;
}

void LoginScreen::OpenPage(const LoginUIPage& page) {
    // A page request for a screen that has gone is dropped silently, so LoginUI::JumpTo can return
    // true although nothing was shown.
    if (auto controller = Controller()) controller->OpenPage(page);
}

void LoginScreen::Close() {
    auto root = root_.lock();
    // Both references are cleared before any teardown, so a second Close finds no root and does
    // nothing.
    root_.reset();
    controller_.reset();
    if (!engine::IsAlive(root) || root->destroyPending()) return;
    // Has to come before the teardown, as it works on the root object that is about to be
    // destroyed.
    DialogSupport::ReleaseEventSystems(*root);
    // An object can be pending destruction for a while, so it is deactivated first to take the
    // screen away at once.
    root->SetActive(false);
    engine::Object::Destroy(root);
}

}  // namespace zantrel
