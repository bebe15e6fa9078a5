#include "Localization/TolvaLocalization.h"

#include "Localization/InternalLocalization.h"

namespace zantrel {

void TolvaLocalization::SetLanguage(SystemLanguage language) {
    InternalLocalization::Service()->SetCurrentLanguage(language);
}

}  // namespace zantrel
