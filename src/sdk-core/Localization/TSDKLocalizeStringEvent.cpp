#include "Localization/TSDKLocalizeStringEvent.h"

#include "Localization/InternalLocalization.h"

namespace zantrel {

void TSDKLocalizeStringEvent::Awake() {
    token_ = InternalLocalization::Service()->OnLanguageChangeEvents().Add(
        [this](SystemLanguage language) { OnLanguageChanged(language); });
}

void TSDKLocalizeStringEvent::OnDestroy() {
    InternalLocalization::Service()->OnLanguageChangeEvents().Remove(token_);
    token_ = runtime::Event<SystemLanguage>::kNoToken;
}

void TSDKLocalizeStringEvent::OnLanguageChanged(SystemLanguage) {}

}  // namespace zantrel
