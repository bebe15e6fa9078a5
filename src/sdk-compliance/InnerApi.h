#pragma once

#include "Models/ComplianceModels.h"
#include "Platform/PlatformService.h"

#include <memory>

namespace zantrel {

class AntiAddictionService;

// The certification and the play-time rules without the view, for games with their own UI.
// Results reach the module's observers. Main thread.
class InnerApi {
public:
    explicit InnerApi(std::shared_ptr<AntiAddictionService> service);

    void ExecuteRealnameCertification(const RealnameInfo& info);
    void FetchRealnameCertificationResult();
    void StartChildProtectionRules();

    std::shared_ptr<AntiAddictionService> AntiService;
    PlatformService PlatService;
};

}  // namespace zantrel
