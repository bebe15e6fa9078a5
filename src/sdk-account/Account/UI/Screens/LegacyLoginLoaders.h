#pragma once

#include "Account/UI/LoginUIPage.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace zantrel {

class SDKUILoginController;

// What the older loader reports to its caller.
class ILoginViewEvent {
public:
    virtual ~ILoginViewEvent() = default;
    virtual void OnSwitchOtherAccount() = 0;
    virtual void OnOpenView(UILoginPageState current, UILoginPageState prev) = 0;
    virtual void OnCloseView(UILoginPageState pageState) = 0;
    virtual void OnLoginWithPassword(const std::string& account, const std::string& password) = 0;
    virtual void OnLoginWithCode(const std::string& account, const std::string& code) = 0;
    virtual void OnLoginWithProvider(const std::string& provider) = 0;
};

// An older loader kept for callers of the previous screens: "TolvaSDK/UI/LoginView/LoginController"
// under a container, named "LoginController". That template is not shipped, so Prepare logs the
// missing template and nothing is displayed. It never destroys what it made. Main thread.
class UILoginManager {
public:
    static constexpr const char* kTemplate = "TolvaSDK/UI/LoginView/LoginController";

    explicit UILoginManager(std::shared_ptr<engine::GameObject> container);
    void Prepare();
    void Open() { Prepare(); }
    void JumpTo(const LoginUIPage&) { Prepare(); }
    void TimerSending() {}
    void TimerStart() {}
    void TimerReset() {}
    void OnUserCloseView(UILoginPageState pageState);
    void CloseView();
    void SetupLoginConfig(std::shared_ptr<ILoginViewEvent> event) { event_ = std::move(event); }
    bool IsDisplayed() const { return displayed_; }
    const std::shared_ptr<ILoginViewEvent>& Event() const { return event_; }

private:
    std::weak_ptr<engine::GameObject> container_;
    std::shared_ptr<SDKUILoginController> controller_;
    std::shared_ptr<ILoginViewEvent> event_;
    bool displayed_ = false;
};

// The older static loader of the login screens ("TSDKLoginView/LoginController" as
// "TolvaLoginView"): Open and JumpTo only prepare; Close forgets the controller without
// destroying it. Main thread.
class LoginView {
public:
    LoginView() = delete;
    static void Prepare();
    static void Open() { Prepare(); }
    static void JumpTo(const LoginUIPage&) { Prepare(); }
    static void Close();
    static std::shared_ptr<SDKUILoginController> Controller();
};

}  // namespace zantrel
