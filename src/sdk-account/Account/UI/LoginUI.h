#pragma once

#include "Account/UI/LoginUIHandlers.h"
#include "Account/UI/LoginUIPage.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

// A loaded screen template as the loaders drive it. The screens' own module registers a maker
// per template; without one (the template is not part of the build) a loader does not load and
// the services fail the flow that needed the screen.
class ILoginUIView {
public:
    virtual ~ILoginUIView() = default;
    virtual void OpenPage(const LoginUIPage& page) = 0;
    virtual void Close() = 0;
};

class IBindView {
public:
    virtual ~IBindView() = default;
    virtual void RoloadBindPhoneUI(bool forced) = 0;
    virtual void ReloadBindEmailUI() = 0;
    virtual void Close() = 0;
};

class IInnerAccountView {
public:
    virtual ~IInnerAccountView() = default;
    virtual void Close() = 0;
};

// The login screens: "TSDKLoginView/LoginController" named "TolvaLoginView". Main thread.
class LoginUI {
public:
    static constexpr const char* kTemplate = "TSDKLoginView/LoginController";
    using Maker = std::function<std::shared_ptr<ILoginUIView>(ILoginUIHandler* handler)>;
    static void SetMaker(Maker maker);

    explicit LoginUI(ILoginUIHandler* handler) : handler_(handler) {}
    // False when the template cannot be loaded (logged "登录界面加载失败").
    bool Prepare();
    bool Open() { return JumpTo(LoginUIPage::SelectPage()); }
    bool JumpTo(const LoginUIPage& page);
    void Close();
    bool IsLoaded() const { return view_ != nullptr; }

private:
    ILoginUIHandler* handler_;
    std::shared_ptr<ILoginUIView> view_;
};

// The bind screens: "TSDKBindView/BindView" named "TolvaBindView".
class BindViewUI {
public:
    static constexpr const char* kTemplate = "TSDKBindView/BindView";
    using Maker = std::function<std::shared_ptr<IBindView>(IBindViewUIHandler* handler)>;
    static void SetMaker(Maker maker);

    explicit BindViewUI(IBindViewUIHandler* handler) : handler_(handler) {}
    bool Prepare();
    bool OpenForedPhoneUI();
    bool OpenPhoneUI();
    bool OpenEmailUI();
    void Close();
    bool IsLoaded() const { return view_ != nullptr; }

private:
    IBindViewUIHandler* handler_;
    std::shared_ptr<IBindView> view_;
};

// The inner sandbox account screen: "TSDKLoginView/LoginInnerAccountView".
class LoginUIInnerAccount {
public:
    static constexpr const char* kTemplate = "TSDKLoginView/LoginInnerAccountView";
    using Maker = std::function<std::shared_ptr<IInnerAccountView>(ILoginInnerAccountHandler* handler)>;
    static void SetMaker(Maker maker);

    explicit LoginUIInnerAccount(ILoginInnerAccountHandler* handler) : handler_(handler) {}
    bool Prepare();
    bool Open() { return Prepare(); }
    void Close();
    bool IsLoaded() const { return view_ != nullptr; }

private:
    ILoginInnerAccountHandler* handler_;
    std::shared_ptr<IInnerAccountView> view_;
};

enum class ToastStyle { Normal, Success, Warning, Failure };

// Short messages over the screens. While no toast screen is registered, a toast is only logged.
class ToastUI {
public:
    using Presenter = std::function<void(const std::string& message, float seconds, ToastStyle style)>;
    static void SetPresenter(Presenter presenter);

    void Show(const std::string& message, float seconds, ToastStyle style) const;
    void Failure(const std::string& message, float seconds = 1.0f) const {
        Show(message, seconds, ToastStyle::Failure);
    }
    void Success(const std::string& message, float seconds = 1.0f) const {
        Show(message, seconds, ToastStyle::Success);
    }
    void Warning(const std::string& message, float seconds = 1.0f) const {
        Show(message, seconds, ToastStyle::Warning);
    }
    void Normal(const std::string& message, float seconds = 1.0f) const { Show(message, seconds, ToastStyle::Normal); }
};

// The loading indicator. While no indicator screen is registered, it is only logged.
class Loader {
public:
    using Presenter = std::function<void(bool visible)>;
    static void SetPresenter(Presenter presenter);

    void Show() const;
    void Hide() const;
};

// Forgets every registered maker and presenter (tests).
void ResetAccountScreens();

}  // namespace zantrel
