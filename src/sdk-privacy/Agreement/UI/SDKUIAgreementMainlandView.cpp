#include "Agreement/UI/SDKUIAgreementMainlandView.h"

#include "Agreement/AgreementService.h"
#include "Agreement/UI/DialogSupport.h"
#include "GameObject.h"
#include "Screen.h"
#include "UI/LayoutGroup.h"
#include "UI/Text.h"

namespace zantrel {

void SDKUIAgreementMainlandView::Awake() {
    portraitRectOffset = engine::RectOffset(44, 44, 10, 10);
    landscapeRectOffset = engine::RectOffset(250, 250, 20, 20);
    _currentOrientation = engine::Screen::orientation();
}

void SDKUIAgreementMainlandView::Start() {
    DialogSupport::EnsureEventSystem(*this);
    UpdateTitleAndContentLayout();
    UpdateAutoOrientation(_currentOrientation);
}

void SDKUIAgreementMainlandView::Update() {
    const auto orientation = engine::Screen::orientation();
    if (orientation == _currentOrientation) return;
    _currentOrientation = orientation;
    UpdateAutoOrientation(orientation);
}

void SDKUIAgreementMainlandView::UpdateTitleAndContentLayout() {
    for (const auto& label : {mainTitleLabel, mainContentLabel, updateTitleLabel, updateContentLabel})
        DialogSupport::SetShown(label, false);
    if (AgreementService::InnerService()->IsUpdate) {
        DialogSupport::SetShown(updateTitleLabel, true);
        DialogSupport::SetShown(updateContentLabel, true);
    } else {
        DialogSupport::SetShown(mainTitleLabel, true);
        DialogSupport::SetShown(mainContentLabel, true);
    }
}

void SDKUIAgreementMainlandView::UpdateAutoOrientation(engine::ScreenOrientation orientation) {
    if (orientation == engine::ScreenOrientation::Portrait ||
        orientation == engine::ScreenOrientation::PortraitUpsideDown)
        UpdateLayoutPortrait();
    else
        UpdateLayoutLandscape();
}

void SDKUIAgreementMainlandView::UpdateLayoutPortrait() {
    if (layoutGroup) layoutGroup->setPadding(portraitRectOffset);
    for (const auto& go : portraitList) DialogSupport::SetShown(go, true);
    for (const auto& go : landscapeList) DialogSupport::SetShown(go, false);
}

void SDKUIAgreementMainlandView::UpdateLayoutLandscape() {
    if (layoutGroup) layoutGroup->setPadding(landscapeRectOffset);
    for (const auto& go : portraitList) DialogSupport::SetShown(go, false);
    for (const auto& go : landscapeList) DialogSupport::SetShown(go, true);
}

void SDKUIAgreementMainlandView::OnAgreeAction() {
    // A copy: the handler closes the dialog, which clears what the loader holds.
    if (auto action = OnClickAgreeAction) action();
}

void SDKUIAgreementMainlandView::OnDisagreeAcion() {
    if (auto action = OnClickDisagreeAction) action();
}

void SDKUIAgreementMainlandView::OnGotoSecondViewAction() {
    DialogSupport::SetShown(firstView, false);
    DialogSupport::SetShown(secondView, true);
}

void SDKUIAgreementMainlandView::OnBackToFirstViewAction() {
    DialogSupport::SetShown(secondView, false);
    DialogSupport::SetShown(firstView, true);
}

bool SDKUIAgreementMainlandView::InvokeEventMethod(std::string_view method, const engine::EventArgument&) {
    if (method == "OnAgreeAction")
        OnAgreeAction();
    else if (method == "OnDisagreeAcion")
        OnDisagreeAcion();
    else if (method == "OnGotoSecondViewAction")
        OnGotoSecondViewAction();
    else if (method == "OnBackToFirstViewAction")
        OnBackToFirstViewAction();
    else
        return false;
    return true;
}

void SDKUIAgreementMainlandView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "layoutGroup", context, layoutGroup);
    DialogSupport::ReadObject(fields, "firstView", context, firstView);
    DialogSupport::ReadObject(fields, "secondView", context, secondView);
    DialogSupport::ReadComponent(fields, "mainTitleLabel", context, mainTitleLabel);
    DialogSupport::ReadComponent(fields, "mainContentLabel", context, mainContentLabel);
    DialogSupport::ReadComponent(fields, "updateTitleLabel", context, updateTitleLabel);
    DialogSupport::ReadComponent(fields, "updateContentLabel", context, updateContentLabel);
    DialogSupport::ReadObjects(fields, "portraitList", context, portraitList);
    DialogSupport::ReadObjects(fields, "landscapeList", context, landscapeList);
}

}  // namespace zantrel
