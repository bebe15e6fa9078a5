/*
 * Drives the account-status screens around login: a page offering to revoke an account deletion, a
 * login-limit notice, a real-name form, a mini-game question and a pop-up for gender and date. The
 * first four wire their buttons in Init and drop the wiring in DeInit, with clicks reaching the
 * controller's handler or the view through weak pointers. The mini-game page also selects a WeChat
 * configuration on Show, and its later steps work on that selection. The pop-up is opened and
 * closed through static functions that share one weak instance pointer, and it reports through
 * static actions.
 */
#include "Account/UI/Screens/SDKUIStatusViews.h"

#include "Account/AccountLogger.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Agreement/UI/DialogSupport.h"
#include "NotificationCenter/NotificationCenter.h"
#include "UI/InputField.h"
#include "UI/Toggle.h"
#include "UI/UiJson.h"
#include "Utf.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "UI/Button.h"
#include "UI/Text.h"

namespace zantrel {

namespace {

// Runs a handler call for a view while it lives and its controller has a handler.
template <class View, class Call>
std::function<void()> HandlerCall(const std::shared_ptr<View>& view, Call call) {
    // Captured weakly because the callback is stored in the button wiring; a strong capture would
    // let that stored callback keep the view alive.
    std::weak_ptr<View> weak = view;
    return [weak, call] {
        auto self = weak.lock();
        if (!self) return;
        // The handler is looked up at click time, not at wiring time, so the click uses whichever
        // handler the controller has by then and does nothing when there is none.
        if (ILoginUIHandler* handler = self->Handler()) call(*handler);
    };
}

bool IsOverseas() { return ScreenSupport::IsOverseas(); }

}  // namespace

void SDKUICoolDownTipsView::Init() {
    auto self = std::static_pointer_cast<SDKUICoolDownTipsView>(shared_from_this());
    // Both layouts are hidden first, so whatever state the template left them in, just one is
    // chosen: oldView overseas, newView elsewhere.
    DialogSupport::SetShown(oldView, false);
    DialogSupport::SetShown(newView, false);
    DialogSupport::SetShown(IsOverseas() ? oldView : newView, true);
    auto close = HandlerCall(self, [](ILoginUIHandler& h) { h.CloseUI(); });
    auto revoke = HandlerCall(self, [](ILoginUIHandler& h) { h.RevokeDeleteAccount(); });
    auto other = HandlerCall(self, [](ILoginUIHandler& h) { h.SwitchOther(); });
    // Buttons are wired whichever layout is shown. recallButton and activeBtn share the revoke
    // action, and switchButton and otherBtn share the account switch.
    wiring_.Wire(closeButton, close);
    wiring_.Wire(recallButton, revoke);
    wiring_.Wire(activeBtn, revoke);
    wiring_.Wire(switchButton, other);
    wiring_.Wire(otherBtn, other);
}

void SDKUICoolDownTipsView::DeInit() { wiring_.Clear(); }

void SDKUICoolDownTipsView::Show() {
    // Content has to be set before Show to appear; when it is empty, the label keeps the text it
    // already has.
    if (!Content.empty() && contentLabel) contentLabel->setText(Content);
    SDKUILoginBase::Show();
}

void SDKUICoolDownTipsView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    // The keys are looked up by name in the template data, so renaming one here without the
    // template loses the reference. This must run before Init, which reads these members.
    DialogSupport::ReadObject(fields, "oldView", context, oldView);
    DialogSupport::ReadObject(fields, "newView", context, newView);
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "contentLabel", context, contentLabel);
    DialogSupport::ReadComponent(fields, "recallButton", context, recallButton);
    DialogSupport::ReadComponent(fields, "switchButton", context, switchButton);
    DialogSupport::ReadComponent(fields, "activeBtn", context, activeBtn);
    DialogSupport::ReadComponent(fields, "otherBtn", context, otherBtn);
}

void SDKUILoginLimitView::Init() {
    auto self = std::static_pointer_cast<SDKUILoginLimitView>(shared_from_this());
    wiring_.Wire(closeButton, HandlerCall(self, [](ILoginUIHandler& h) { h.CloseUI(); }));
    wiring_.Wire(otherLoginButton, HandlerCall(self, [](ILoginUIHandler& h) { h.SwitchOther(); }));
    wiring_.Wire(contactButton, HandlerCall(self, [](ILoginUIHandler& h) { h.OpenContactUs(); }));
}

void SDKUILoginLimitView::DeInit() { wiring_.Clear(); }

void SDKUILoginLimitView::Show() {
    // As on the cool-down page, an empty Content leaves the label's present text alone.
    if (!Content.empty() && contentText) contentText->setText(Content);
    SDKUILoginBase::Show();
}

void SDKUILoginLimitView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "contentText", context, contentText);
    DialogSupport::ReadComponent(fields, "otherLoginButton", context, otherLoginButton);
    DialogSupport::ReadComponent(fields, "contactButton", context, contactButton);
}

}  // namespace zantrel

namespace zantrel {

namespace {

// The object must already be owned by a shared_ptr, so this cannot be used from a constructor. The
// cast is unchecked: T has to be the object's real type or a base of it.
template <class T>
std::weak_ptr<T> WeakOf(T& self) {
    return std::static_pointer_cast<T>(self.shared_from_this());
}

// Binds a click to a method of the view itself, where HandlerCall goes to the controller's
// handler. The locked pointer is held for the whole call, so the view outlives its method even if
// that method changes the page.
template <class View>
std::function<void()> Member(View& view, void (View::*member)()) {
    auto weak = WeakOf(view);
    return [weak, member] {
        if (auto self = weak.lock()) ((*self).*member)();
    };
}

void SetButton(const std::shared_ptr<engine::Button>& button, bool active, const engine::Color& color) {
    if (!button) return;
    button->setInteractable(active);
    if (auto label = button->GetComponentInChildren<engine::Text>(true)) label->setColor(color);
}

}  // namespace

// ---- real-name placeholder ----

void SDKUIAntiAddictionView::Init() {
    auto self = std::static_pointer_cast<SDKUIAntiAddictionView>(shared_from_this());
    wiring_.Wire(closeButton, HandlerCall(self, [](ILoginUIHandler& h) { h.CloseUI(); }));
    wiring_.Wire(otherLoginButton, HandlerCall(self, [](ILoginUIHandler& h) { h.SwitchOther(); }));
    std::weak_ptr<SDKUIAntiAddictionView> weak = self;
    // This action needs the view's own toast instead of the login handler, so it captures the view
    // weakly and does not go through HandlerCall.
    wiring_.Wire(commitButton, [weak] {
        if (auto view = weak.lock()) view->toastUI_.Failure("实名认证功能暂未开发", 1.0f);
    });
}

void SDKUIAntiAddictionView::DeInit() { wiring_.Clear(); }

void SDKUIAntiAddictionView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "closeButton", context, closeButton);
    DialogSupport::ReadComponent(fields, "nameInputField", context, nameInputField);
    DialogSupport::ReadComponent(fields, "idInputField", context, idInputField);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadComponent(fields, "otherLoginButton", context, otherLoginButton);
}

// ---- mini-game question ----

void SDKUIMiniGameSyncView::Init() {
    auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    // The list is read once per Init. With no configuration service it is not filled, and Show
    // then finds no match.
    if (config) ExtraConfigs = config->ExraConfigs();
    wiring_.Wire(tipsCancelButton, Member(*this, &SDKUIMiniGameSyncView::OnTipsCancel));
    wiring_.Wire(tipsCreateButton, Member(*this, &SDKUIMiniGameSyncView::OnTipsCreate));
    wiring_.Wire(tipsBindButton, Member(*this, &SDKUIMiniGameSyncView::OnTipsBind));
    wiring_.Wire(syncCancelButton, Member(*this, &SDKUIMiniGameSyncView::OnSyncCancel));
    wiring_.Wire(syncConfirmButton, Member(*this, &SDKUIMiniGameSyncView::OnSyncConfirm));
    wiring_.Wire(syncFinnishButton, Member(*this, &SDKUIMiniGameSyncView::OnSyncFinish));
}

void SDKUIMiniGameSyncView::DeInit() {
    wiring_.Clear();
    ExtraConfigs.clear();
    currentView_.reset();
    currentConfig_.reset();
}

void SDKUIMiniGameSyncView::Show() {
    SDKUILoginBase::Show();
    DialogSupport::SetShown(TipsPanel, true);
    DialogSupport::SetShown(SyncDataPanel, false);
    // The old selection is dropped before the search, so a search without a match leaves
    // currentView_ null instead of pointing at the previous mini-game.
    currentView_.reset();
    currentConfig_.reset();
    for (const auto& extra : ExtraConfigs) {
        auto wechat = std::dynamic_pointer_cast<TSDKWeChatExtraConfig>(extra);
        // Entries of other configuration types are skipped.
        if (!wechat) continue;
        auto view = std::make_unique<TSDKWeChatExtraConfig::View>(*wechat);
        auto option = view->LoginOptions();
        // The first entry whose option name equals LoginOptionsName wins. With option names A, B,
        // B and LoginOptionsName B, the second entry is taken and the third is never looked at.
        // LoginOptionsName must therefore be set before Show.
        if (!option || option->Name() != LoginOptionsName) continue;
        // The configuration is held next to the view built from it, so it stays alive as long as
        // the selection does.
        currentConfig_ = wechat;
        currentView_ = std::move(view);
        break;
    }
    UpdateView();
}

void SDKUIMiniGameSyncView::UpdateView() {
    // Without a selection only a warning is logged; the text, toggle and buttons stay as they
    // were.
    if (!currentView_) {
        AccountLogger::Warning("未找到对应的小程序配置，无法打开小程序：" + LoginOptionsName);
        return;
    }
    if (tipsContentText) tipsContentText->setText("您是否玩过" + currentView_->MiniGameName() + "的小游戏版本");
    // Set without notifying, so mirroring the flag does not fire the toggle's change callback.
    if (syncToggle) syncToggle->SetIsOnWithoutNotify(IsSyncDataClicked);
    // Exactly one of the two buttons is usable. While IsSyncDataClicked is false, confirm is
    // active in enableBtnColor and finish is inactive in disableBtnColor; once it is true, the two
    // swap.
    SetButton(syncConfirmButton, !IsSyncDataClicked, IsSyncDataClicked ? disableBtnColor : enableBtnColor);
    SetButton(syncFinnishButton, IsSyncDataClicked, IsSyncDataClicked ? enableBtnColor : disableBtnColor);
}

// Shared ending of the "create" and "finish" paths: go back to the select page, then announce the
// selected mini-game's login option to the observers of the auth-provider notification.
void SDKUIMiniGameSyncView::PostLoginOption() {
    if (auto controller = Controller()) controller->OpenPage(LoginUIPage::SelectPage());
    // Tested after OpenPage, so a selection cleared during the page change is noticed here.
    // Without a selection the user still returns to the select page, but nothing is posted.
    if (!currentView_) return;
    NotificationCenter::Default().Post(SDKUILoginController::NotificationKey_AuthProvider,
                                       AuthProviderOption{currentView_->LoginOptions()});
}

void SDKUIMiniGameSyncView::OnTipsCancel() {
    IsSyncDataClicked = false;
    if (auto controller = Controller()) controller->OpenPage(LoginUIPage::SelectPage());
}

void SDKUIMiniGameSyncView::OnTipsCreate() { PostLoginOption(); }

void SDKUIMiniGameSyncView::OnTipsBind() {
    DialogSupport::SetShown(TipsPanel, false);
    DialogSupport::SetShown(SyncDataPanel, true);
}

void SDKUIMiniGameSyncView::OnSyncConfirm() {
    // The flag must change before UpdateView, which derives the toggle and both buttons from it.
    // Finish becomes usable at once, without waiting for any result from TryOpenMiniGame.
    IsSyncDataClicked = true;
    UpdateView();
    if (!currentView_) return;
    if (ILoginUIHandler* handler = Handler()) handler->TryOpenMiniGame(*currentView_);
}

void SDKUIMiniGameSyncView::OnSyncCancel() {
    // Clearing the flag makes confirm the usable button again, so the sync step can be repeated
    // from the tips panel.
    IsSyncDataClicked = false;
    DialogSupport::SetShown(TipsPanel, true);
    DialogSupport::SetShown(SyncDataPanel, false);
    UpdateView();
}

void SDKUIMiniGameSyncView::OnSyncFinish() { PostLoginOption(); }

void SDKUIMiniGameSyncView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadObject(fields, "TipsPanel", context, TipsPanel);
    DialogSupport::ReadComponent(fields, "tipsTitleText", context, tipsTitleText);
    DialogSupport::ReadComponent(fields, "tipsContentText", context, tipsContentText);
    DialogSupport::ReadComponent(fields, "tipsCancelButton", context, tipsCancelButton);
    DialogSupport::ReadComponent(fields, "tipsCreateButton", context, tipsCreateButton);
    DialogSupport::ReadComponent(fields, "tipsBindButton", context, tipsBindButton);
    DialogSupport::ReadObject(fields, "SyncDataPanel", context, SyncDataPanel);
    DialogSupport::ReadComponent(fields, "syncTitleText", context, syncTitleText);
    DialogSupport::ReadComponent(fields, "syncContentText", context, syncContentText);
    DialogSupport::ReadComponent(fields, "syncContentSmallText", context, syncContentSmallText);
    DialogSupport::ReadComponent(fields, "syncCancelButton", context, syncCancelButton);
    DialogSupport::ReadComponent(fields, "syncConfirmButton", context, syncConfirmButton);
    DialogSupport::ReadComponent(fields, "syncFinnishButton", context, syncFinnishButton);
    engine::UiJson::Read(fields, "enableBtnColor", enableBtnColor);
    engine::UiJson::Read(fields, "disableBtnColor", disableBtnColor);
    DialogSupport::ReadComponent(fields, "syncToggle", context, syncToggle);
}

// ---- additional info ----

namespace {
// Weak, so this record never keeps a destroyed pop-up alive; returned by reference so that Open
// and Close can replace it.
std::weak_ptr<SDKUIAdditionalInfoView>& AdditionalInstance() {
    static std::weak_ptr<SDKUIAdditionalInfoView> view;
    return view;
}
}  // namespace

void SDKUIAdditionalInfoView::Awake() {
    wiring_.Wire(commitButton, Member(*this, &SDKUIAdditionalInfoView::OnCommit));
    wiring_.Wire(nextTimeButton, Member(*this, &SDKUIAdditionalInfoView::OnNextTime));
}

void SDKUIAdditionalInfoView::Start() { DialogSupport::EnsureEventSystem(*this); }

void SDKUIAdditionalInfoView::OnDestroy() { wiring_.Clear(); }

void SDKUIAdditionalInfoView::OnCommit() {
    const bool male = maleToggle && maleToggle->isOn();
    const bool female = femaleToggle && femaleToggle->isOn();
    // Trimmed first, so a date made only of spaces counts as missing.
    const std::string date = dateText ? runtime::Trim(dateText->text()) : std::string();
    // Incomplete input is ignored silently: the pop-up stays open and no action runs.
    if ((!male && !female) || date.empty()) return;
    // If both toggles are on, "MALE" is sent. Neither this nor OnNextTime closes the pop-up; that
    // takes a call to Close.
    if (AdditionalInfoView::OnCommitAction) AdditionalInfoView::OnCommitAction(male ? "MALE" : "FEMALE", date);
}

void SDKUIAdditionalInfoView::OnNextTime() {
    if (AdditionalInfoView::OnNextTimeAction) AdditionalInfoView::OnNextTimeAction();
}

void SDKUIAdditionalInfoView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "maleToggle", context, maleToggle);
    DialogSupport::ReadComponent(fields, "femaleToggle", context, femaleToggle);
    DialogSupport::ReadComponent(fields, "dateButton", context, dateButton);
    DialogSupport::ReadComponent(fields, "dateText", context, dateText);
    DialogSupport::ReadComponent(fields, "commitButton", context, commitButton);
    DialogSupport::ReadComponent(fields, "nextTimeButton", context, nextTimeButton);
}

// A view can still be lockable while its object is already marked for destruction, so the pointer
// alone is not enough; such a view counts as not loaded, and Open then creates a new one.
bool AdditionalInfoView::IsLoaded() {
    auto view = AdditionalInstance().lock();
    return view && engine::IsAlive(view->gameObject()) && !view->gameObject()->destroyPending();
}

void AdditionalInfoView::Open(const std::string& gender, const std::string& date) {
    if (!IsLoaded()) {
        auto go = AccountScreens::Instantiate(kTemplate, kName);
        auto view = go ? go->GetComponent<SDKUIAdditionalInfoView>() : nullptr;
        if (!view) {
            // An instance without the expected component is destroyed, so it does not stay behind
            // with nothing tracking it.
            if (go) engine::Object::Destroy(go);
            return;
        }
        AdditionalInstance() = view;
    }
    // Locked again here so that a new and an already open pop-up are filled in by the same code. A
    // gender other than "MALE" or "FEMALE", or an empty date, leaves the matching controls
    // unchanged.
    auto view = AdditionalInstance().lock();
    if (gender == "MALE" && view->maleToggle) view->maleToggle->setIsOn(true);
    if (gender == "FEMALE" && view->femaleToggle) view->femaleToggle->setIsOn(true);
    if (!date.empty() && view->dateText) view->dateText->setText(date);
}

void AdditionalInfoView::Close() {
    auto view = AdditionalInstance().lock();
    // Forgotten before anything else, so IsLoaded is false from here on and a following Open
    // starts with a fresh instance.
    AdditionalInstance().reset();
    if (!view) return;
    auto go = view->gameObject();
    if (!engine::IsAlive(go) || go->destroyPending()) return;
    DialogSupport::ReleaseEventSystems(*go);
    // Hidden right away because destruction can remain pending for a while after Destroy is
    // called.
    go->SetActive(false);
    engine::Object::Destroy(go);
}

}  // namespace zantrel
