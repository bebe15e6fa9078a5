#include "Agreement/UI/PrivacyUiTypes.h"

#include "Agreement/UI/SDKUIAgreementMainlandView.h"
#include "Agreement/UI/SDKUIAgreementView.h"
#include "Agreement/UI/TolvaLinkText.h"
#include "TypeRegistry.h"
#include "UI/UiTypes.h"

namespace zantrel {

void PrivacyUiTypes::RegisterAll() {
    engine::UiTypes::RegisterAll();
    // Checked each time: tests may clear the registry between runs.
    if (!engine::TypeRegistry::Contains("SDKUIAgreementMainlandView"))
        engine::TypeRegistry::Register<SDKUIAgreementMainlandView>("SDKUIAgreementMainlandView");
    if (!engine::TypeRegistry::Contains("SDKUIAgreementView"))
        engine::TypeRegistry::Register<SDKUIAgreementView>("SDKUIAgreementView");
    if (!engine::TypeRegistry::Contains("TolvaLinkText"))
        engine::TypeRegistry::Register<TolvaLinkText>("TolvaLinkText");
}

}  // namespace zantrel
