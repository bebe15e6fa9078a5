/*
 * Two older ways to load the login screen. Each instantiates a template, holds on to its
 * SDKUILoginController so that further Prepare calls change nothing, and starts over once a close
 * call drops it. UILoginManager keeps this state per object, while LoginView shares one controller
 * across the whole process.
 */
#include "Account/UI/Screens/LegacyLoginLoaders.h"

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Account/UI/Screens/SDKUILoginController.h"
#include "GameObject.h"
#include "Transform.h"

namespace zantrel {

UILoginManager::UILoginManager(std::shared_ptr<engine::GameObject> container) : container_(std::move(container)) {}

void UILoginManager::Prepare() {
    if (displayed_) return;
    auto go = AccountScreens::Instantiate(kTemplate, "LoginController");
    if (!go) return;
    if (auto container = container_.lock()) go->transform()->SetParent(container->transform(), false);
    controller_ = go->GetComponent<SDKUILoginController>();
    displayed_ = true;
}

void UILoginManager::OnUserCloseView(UILoginPageState pageState) {
    controller_.reset();
    displayed_ = false;
    // The event is taken out and the state cleared before the callback, so a listener that calls
    // SetupLoginConfig or Open from OnCloseView keeps its new event.
    auto event = std::move(event_);
    event_.reset();
    if (event) event->OnCloseView(pageState);
}

void UILoginManager::CloseView() {
    controller_.reset();
    event_.reset();
    displayed_ = false;
}

namespace {
std::shared_ptr<SDKUILoginController>& StaticController() {
    static std::shared_ptr<SDKUILoginController> controller;
    return controller;
}
}  // namespace

void LoginView::Prepare() {
    if (StaticController()) return;
    auto go = AccountScreens::Instantiate(LoginUI::kTemplate, "TolvaLoginView");
    if (go) StaticController() = go->GetComponent<SDKUILoginController>();
}

void LoginView::Close() { StaticController().reset(); }

std::shared_ptr<SDKUILoginController> LoginView::Controller() { return StaticController(); }

}  // namespace zantrel
