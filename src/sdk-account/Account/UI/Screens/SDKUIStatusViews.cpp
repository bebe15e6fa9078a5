#include "Account/UI/Screens/SDKUIStatusViews.h"

#include "Agreement/UI/DialogSupport.h"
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
    std::weak_ptr<View> weak = view;
    return [weak, call] {
        auto self = weak.lock();
        if (!self) return;
        if (ILoginUIHandler* handler = self->Handler()) call(*handler);
    };
}

bool IsOverseas() { return ScreenSupport::IsOverseas(); }

}  // namespace

void SDKUICoolDownTipsView::Init() {
    auto self = std::static_pointer_cast<SDKUICoolDownTipsView>(shared_from_this());
    DialogSupport::SetShown(oldView, false);
    DialogSupport::SetShown(newView, false);
    DialogSupport::SetShown(IsOverseas() ? oldView : newView, true);
    auto close = HandlerCall(self, [](ILoginUIHandler& h) { h.CloseUI(); });
    auto revoke = HandlerCall(self, [](ILoginUIHandler& h) { h.RevokeDeleteAccount(); });
    auto other = HandlerCall(self, [](ILoginUIHandler& h) { h.SwitchOther(); });
    wiring_.Wire(closeButton, close);
    wiring_.Wire(recallButton, revoke);
    wiring_.Wire(activeBtn, revoke);
    wiring_.Wire(switchButton, other);
    wiring_.Wire(otherBtn, other);
}

void SDKUICoolDownTipsView::DeInit() { wiring_.Clear(); }

void SDKUICoolDownTipsView::Show() {
    if (!Content.empty() && contentLabel) contentLabel->setText(Content);
    SDKUILoginBase::Show();
}

void SDKUICoolDownTipsView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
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
