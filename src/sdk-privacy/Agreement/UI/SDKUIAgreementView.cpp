#include "Agreement/UI/SDKUIAgreementView.h"

#include "Agreement/AgreementService.h"
#include "Agreement/UI/DialogSupport.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Screen.h"
#include "UI/LayoutGroup.h"
#include "UI/LayoutRebuilder.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

namespace zantrel {

namespace {

bool IsPortrait(engine::ScreenOrientation o) {
    return o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
}

}  // namespace

std::shared_ptr<IRegisterLocalization> SDKUIAgreementView::Localization() {
    return ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization);
}

void SDKUIAgreementView::Awake() {
    DialogSupport::SetShown(firstView, true);
    DialogSupport::SetShown(secondView, false);
    _currentOrientation = engine::Screen::orientation();
    if (auto localization = Localization()) localization->SetLanguage(localization->CurrentLanguage());
    const bool update = AgreementService::InnerService()->IsUpdate;
    DialogSupport::SetShown(titleLabel, !update);
    DialogSupport::SetShown(contentText, !update);
    DialogSupport::SetShown(updatedTitleLabel, update);
    DialogSupport::SetShown(updatedContentText, update);
}

void SDKUIAgreementView::Start() {
    DialogSupport::EnsureEventSystem(*this);
    ApplyOrientation(_currentOrientation);
    if (auto localization = Localization()) _currentLanguage = localization->CurrentLanguage();
}

void SDKUIAgreementView::OnDestroy() {
    auto localization = Localization();
    if (localization && _currentLanguage != SystemLanguage::Unknown &&
        localization->CurrentLanguage() != _currentLanguage)
        localization->SetLanguage(_currentLanguage);
}

void SDKUIAgreementView::Update() {
    const auto orientation = engine::Screen::orientation();
    if (orientation == _currentOrientation) return;
    _currentOrientation = orientation;
    ApplyOrientation(orientation);
}

void SDKUIAgreementView::ApplyOrientation(engine::ScreenOrientation orientation) {
    const bool portrait = IsPortrait(orientation);
    if (layoutGroup) {
        auto padding = layoutGroup->padding();
        padding.left = padding.right = portrait ? kPortraitMargin : kLandscapeMargin;
        layoutGroup->setPadding(padding);
        if (auto rect = std::dynamic_pointer_cast<engine::RectTransform>(layoutGroup->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    DialogSupport::SetShown(firstPortraitButtonGroup, portrait);
    DialogSupport::SetShown(secondPortraitButtonGroup, portrait);
    DialogSupport::SetShown(firstLandscapeButtonGroup, !portrait);
    DialogSupport::SetShown(secondLandscapeButtonGroup, !portrait);
}

void SDKUIAgreementView::SwitchLanguage(SystemLanguage language) {
    if (auto localization = Localization()) localization->SetLanguage(language);
    DialogSupport::SetShown(languageOptions, false);
}

// The engine's system-language numbers.
void SDKUIAgreementView::SwitchChineseLanguage() { SwitchLanguage(static_cast<SystemLanguage>(6)); }
void SDKUIAgreementView::SwitchChineseTraditionalLanguage() { SwitchLanguage(static_cast<SystemLanguage>(41)); }
void SDKUIAgreementView::SwitchEnglishLanguage() { SwitchLanguage(static_cast<SystemLanguage>(10)); }
void SDKUIAgreementView::SwitchRussianLanguage() { SwitchLanguage(static_cast<SystemLanguage>(30)); }

void SDKUIAgreementView::OnSwitchLanguageAction() {
    if (engine::IsAlive(languageOptions)) languageOptions->SetActive(!languageOptions->activeSelf());
}

void SDKUIAgreementView::AgreeAction() {
    if (auto action = OnAgreeAction) action();
}

void SDKUIAgreementView::FirstDisagreeAction() { GotoCheckPage(); }

void SDKUIAgreementView::SecondDisagreeAction() {
    if (auto action = OnDisagreeAction) action();
}

void SDKUIAgreementView::GotoCheckPage() {
    DialogSupport::SetShown(firstView, false);
    DialogSupport::SetShown(secondView, true);
}

void SDKUIAgreementView::BackMainPage() {
    DialogSupport::SetShown(secondView, false);
    DialogSupport::SetShown(firstView, true);
}

bool SDKUIAgreementView::InvokeEventMethod(std::string_view method, const engine::EventArgument&) {
    if (method == "AgreeAction")
        AgreeAction();
    else if (method == "FirstDisagreeAction")
        FirstDisagreeAction();
    else if (method == "SecondDisagreeAction")
        SecondDisagreeAction();
    else if (method == "BackMainPage")
        BackMainPage();
    else if (method == "GotoCheckPage")
        GotoCheckPage();
    else if (method == "OnSwitchLanguageAction")
        OnSwitchLanguageAction();
    else if (method == "SwitchChineseLanguage")
        SwitchChineseLanguage();
    else if (method == "SwitchChineseTraditionalLanguage")
        SwitchChineseTraditionalLanguage();
    else if (method == "SwitchEnglishLanguage")
        SwitchEnglishLanguage();
    else if (method == "SwitchRussianLanguage")
        SwitchRussianLanguage();
    else
        return false;
    return true;
}

void SDKUIAgreementView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "layoutGroup", context, layoutGroup);
    DialogSupport::ReadObject(fields, "firstView", context, firstView);
    DialogSupport::ReadObject(fields, "firstPortraitButtonGroup", context, firstPortraitButtonGroup);
    DialogSupport::ReadObject(fields, "firstLandscapeButtonGroup", context, firstLandscapeButtonGroup);
    DialogSupport::ReadObject(fields, "secondView", context, secondView);
    DialogSupport::ReadObject(fields, "secondPortraitButtonGroup", context, secondPortraitButtonGroup);
    DialogSupport::ReadObject(fields, "secondLandscapeButtonGroup", context, secondLandscapeButtonGroup);
    const std::pair<const char*, std::shared_ptr<engine::Text>*> texts[] = {
        {"titleLabel", &titleLabel},
        {"updatedTitleLabel", &updatedTitleLabel},
        {"contentText", &contentText},
        {"updatedContentText", &updatedContentText},
        {"secondTitleLabel", &secondTitleLabel},
        {"secondContentText", &secondContentText},
        {"languageBtnText", &languageBtnText},
        {"agreePortraitBtnText", &agreePortraitBtnText},
        {"cancelPortraitBtnText", &cancelPortraitBtnText},
        {"agreeLandscapeBtnText", &agreeLandscapeBtnText},
        {"cancelLandscapeBtnText", &cancelLandscapeBtnText},
        {"backPortraitBtnText", &backPortraitBtnText},
        {"secondCancelPortraitBtnText", &secondCancelPortraitBtnText},
        {"backLandscapeBtnText", &backLandscapeBtnText},
        {"secondCancelLandscapeBtnText", &secondCancelLandscapeBtnText},
    };
    for (const auto& [key, target] : texts) DialogSupport::ReadComponent(fields, key, context, *target);
    DialogSupport::ReadObject(fields, "languageOptions", context, languageOptions);
}

}  // namespace zantrel
