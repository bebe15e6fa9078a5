/*
 * Drives a loading spinner with a per-frame routine and shows alert dialogs that remove themselves
 * after a click. Alert::Show makes an instance of the template and hands the texts and items to
 * the dialog, which copies them and becomes visible. A click comes in by method name through
 * InvokeEventMethod and ends in Clicked, which runs the stored action between hiding and
 * destroying the dialog.
 */
#include "Account/UI/Screens/SDKUIWidgets.h"

#include "Account/AccountLogger.h"
#include "Agreement/UI/DialogSupport.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "Quaternion.h"
#include "Routine.h"
#include "Time.h"
#include "Transform.h"
#include "UI/Button.h"
#include "UI/Text.h"
#include "UI/UiJson.h"

namespace zantrel {

namespace {

// Has no end of its own: Hide stops it. If the circle is gone, the loop idles from frame to frame.
engine::Routine Spin(std::weak_ptr<engine::GameObject> weak, float speed) {
    while (true) {
        if (auto circle = weak.lock()) {
            // The negative angle makes the turn clockwise, and deltaTime makes it independent of
            // the frame rate: 200 degrees per second over a 0.02 s frame is a step of -4 degrees.
            auto t = circle->transform();
            t->setLocalRotation(t->localRotation() *
                                engine::Quaternion::Euler(0.0f, 0.0f, -speed * engine::Time::deltaTime()));
        }
        co_await engine::NextFrame();
    }
}

}  // namespace

void SDKUILoading::Show() {
    // A second routine would turn the circle twice per frame, and spin_ has room for one handle.
    if (isShow_) return;
    isShow_ = true;
    if (auto go = gameObject()) go->SetActive(true);
    spin_ = StartRoutine(Spin(circleView, rotationSpeed));
}

// Does not look at isShow_, so it also hides an indicator that is active without having been shown
// through Show.
void SDKUILoading::Hide() {
    StopRoutine(spin_);
    isShow_ = false;
    if (auto go = gameObject()) go->SetActive(false);
}

void SDKUILoading::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadObject(fields, "circleView", context, circleView);
    engine::UiJson::Read(fields, "rotationSpeed", rotationSpeed);
}

void SDKUIAlert::Awake() {
    // The dialog starts hidden; Show reveals it.
    if (auto go = gameObject()) go->SetActive(false);
}

void SDKUIAlert::Start() { DialogSupport::EnsureEventSystem(*this); }

// Dropping the actions frees whatever their closures captured, even if someone still holds the
// destroyed dialog.
void SDKUIAlert::OnDestroy() {
    cancelAction = nullptr;
    okAction = nullptr;
    if (cancelButton) cancelButton->onClick().RemoveAllListeners();
    if (okButton) okButton->onClick().RemoveAllListeners();
}

void SDKUIAlert::Show(const std::string& title, const std::string& content, const AlertActionItem* cancelItem,
                      const AlertActionItem* okItem) {
    if (titleLabel) titleLabel->setText(title);
    if (contentLabel) contentLabel->setText(content);
    // A null item hides its button and empties its action, so with only okItem given the cancel
    // side disappears. Labels and actions are copied, so the items need to live only for this
    // call.
    auto setup = [](const std::shared_ptr<engine::Button>& button, const AlertActionItem* item,
                    std::function<void()>& action) {
        action = item ? item->clickAction : nullptr;
        if (!button) return;
        DialogSupport::SetShown(button, item != nullptr);
        if (item)
            if (auto text = button->GetComponentInChildren<engine::Text>(true)) text->setText(item->label);
    };
    setup(cancelButton, cancelItem, cancelAction);
    setup(okButton, okItem, okAction);
    if (auto go = gameObject()) go->SetActive(true);
}

// Takes the action by value: the member can be replaced or cleared while the action runs, and the
// copy stays intact.
void SDKUIAlert::Clicked(std::function<void()> action) {
    auto go = gameObject();
    if (go) {
        DialogSupport::ReleaseEventSystems(*go);
        go->SetActive(false);
    }
    // The dialog is already hidden but not yet destroyed here, so the action can open another one
    // without both being visible.
    if (action) action();
    if (go) engine::Object::Destroy(go);
}

void SDKUIAlert::OnCancelClick() { Clicked(cancelAction); }
void SDKUIAlert::OnOkClick() { Clicked(okAction); }

// The names must match those the template's buttons send. False tells the caller that the method
// is unknown.
bool SDKUIAlert::InvokeEventMethod(std::string_view method, const engine::EventArgument&) {
    if (method == "OnCancelClick")
        OnCancelClick();
    else if (method == "OnOkClick")
        OnOkClick();
    else
        return false;
    return true;
}

void SDKUIAlert::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "titleLabel", context, titleLabel);
    DialogSupport::ReadComponent(fields, "contentLabel", context, contentLabel);
    DialogSupport::ReadComponent(fields, "cancelButton", context, cancelButton);
    DialogSupport::ReadComponent(fields, "okButton", context, okButton);
}

std::shared_ptr<SDKUIAlert> Alert::Show(const std::string& title, const std::string& content,
                                        const AlertActionItem* cancelItem, const AlertActionItem* okItem) {
    static const AlertActionItem kDefaultCancel{"好的", nullptr};
    // The default is used only when both items are missing; a lone okItem gets no cancel button
    // added.
    if (!cancelItem && !okItem) cancelItem = &kDefaultCancel;
    auto tpl = engine::Resources::Load<engine::Template>(kTemplate);
    std::shared_ptr<engine::GameObject> go;
    if (tpl) go = engine::Template::Instantiate(tpl);
    // Covers both a template that fails to load and one that fails to instantiate. Callers must
    // expect null.
    if (!go) {
        AccountLogger::Error(std::string("弹窗加载失败: ") + kTemplate);
        return nullptr;
    }
    go->setName("AlertView");
    auto alert = go->GetComponent<SDKUIAlert>();
    if (!alert) {
        AccountLogger::Error(std::string("弹窗缺少 SDKUIAlert: ") + kTemplate);
        engine::Object::Destroy(go);
        return nullptr;
    }
    alert->Show(title, content, cancelItem, okItem);
    // The dialog destroys itself on a click, so a caller that keeps this pointer may hold a
    // destroyed dialog.
    return alert;
}

}  // namespace zantrel
