#pragma once

#include "Account/UI/LoginUIHandlers.h"
#include "Account/UI/LoginUIPage.h"
#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "NotificationCenter/NotificationKey.h"

#include <memory>

namespace zantrel {

class SDKUILoginController;

// The payload of the provider login notification: a login option. Posted as the object itself;
// a JSON text names the option by id ({"id": 7}).
struct AuthProviderOption {
    std::shared_ptr<ILoginOptions> Option;
};
void from_json(const runtime::Json& json, AuthProviderOption& payload);

// Base of every login page view. Controller is the controller among the view's parents, found
// when the view's object is first activated, and Init runs then; FirstShow runs at its first
// frame and DeInit when it is destroyed. Show activates the view's object, Hide deactivates it.
// Main thread.
class SDKUILoginBase : public engine::Behaviour {
public:
    virtual void Init() = 0;
    virtual void DeInit() {}
    virtual void FirstShow() {}
    virtual void Show();
    virtual void Hide();
    // Takes the page's text before showing (an account, a notice, an option's name); the
    // default ignores it.
    virtual void ApplyPage(const LoginUIPage& page);

    std::shared_ptr<SDKUILoginController> Controller() const { return controller_.lock(); }
    ILoginUIHandler* Handler() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::weak_ptr<SDKUILoginController> controller_;
    bool inited_ = false;
};

// Root of the login screens: shows one page view at a time. Opening the page already shown does
// nothing (a new text is not applied either); an unknown page logs "无法打开未知页面" and shows
// nothing; after every switch the handler hears PageChanged(old, new). Template fields: the page
// views loginSelectView, registerAndRetrieveView, emailOrPhonePwdView, loginLimitView,
// coolDownTipsView, antiAddictionView, newLoginView, miniGameSyncView. Main thread.
class SDKUILoginController final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    // Posting a login option here starts a provider login (the Mainland select page listens).
    static const NotificationKey<AuthProviderOption> NotificationKey_AuthProvider;

    void OpenPage(const LoginUIPage& page);
    void HideCurrentPage();
    const LoginUIPage& currentPage() const { return currentPage_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<SDKUILoginBase> loginSelectView;
    std::shared_ptr<SDKUILoginBase> registerAndRetrieveView;
    std::shared_ptr<SDKUILoginBase> emailOrPhonePwdView;
    std::shared_ptr<SDKUILoginBase> loginLimitView;
    std::shared_ptr<SDKUILoginBase> coolDownTipsView;
    std::shared_ptr<SDKUILoginBase> antiAddictionView;
    std::shared_ptr<SDKUILoginBase> newLoginView;
    std::shared_ptr<SDKUILoginBase> miniGameSyncView;
    ILoginUIHandler* UIHandler = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<SDKUILoginBase> ViewOf(UILoginPageState state) const;
    LoginUIPage currentPage_ = LoginUIPage::UnknownPage();
};

}  // namespace zantrel
