#pragma once

#include "Account/UI/LoginUI.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace zantrel {

class SDKUILoginController;

// The account module's screens built from the templates under the resources: registers their
// component types and plugs the loaders, the toast and the loading indicator into the account
// services. Call once at start-up, before the SDK starts. Main thread, with a Player.
class AccountScreens {
public:
    AccountScreens() = delete;
    static constexpr const char* kToastTemplate = "TSDK/Toast";
    static constexpr const char* kLoadingTemplate = "TSDK/LoadingIndicator";

    static void Register();
    // The component types the templates name (checked each time; tests clear the registry).
    static void RegisterTypes();

    // A new instance of a template, named; logged and none when it does not load.
    static std::shared_ptr<engine::GameObject> Instantiate(const char* path, const char* name);

    static void ShowToast(const std::string& message, float seconds, ToastStyle style);
    static void ShowIndicator();
    static void HideIndicator();
};

// The login screens' instance "TolvaLoginView": late calls after Close (or after the instance was
// destroyed from outside) find nothing and do nothing.
class LoginScreen final : public ILoginUIView {
public:
    static std::shared_ptr<LoginScreen> Load(ILoginUIHandler* handler);
    void OpenPage(const LoginUIPage& page) override;
    void Close() override;
    std::shared_ptr<engine::GameObject> Root() const { return root_.lock(); }
    std::shared_ptr<SDKUILoginController> Controller() const;

private:
    std::weak_ptr<engine::GameObject> root_;
    std::weak_ptr<SDKUILoginController> controller_;
};

}  // namespace zantrel
