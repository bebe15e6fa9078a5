#pragma once

#include "InnerApi.h"
#include "Models/ComplianceModels.h"
#include "Service/AntiAddictionService.h"

#include <memory>

namespace zantrel {

// The game's face of the compliance module. Main thread.
class TolvaCompliance {
public:
    // The engine's start-up hook, once the program's code is loaded and before the first scene.
    static void PreLoadRuntimeAntiServiceModule();

    static void ExecuteAntiAddiction();
    // A copy of the model: RemainTime -1 for adults, else the countdown's seconds now.
    static std::shared_ptr<RealnameCerResult> GetCurrentRealnameCer();
    static void AddObserver(const std::shared_ptr<AntiAddictionObserver>& observer);
    static void RemoveObserver(const std::shared_ptr<AntiAddictionObserver>& observer);
    static void RemoveAllObserver();

    static InnerApi& API();
    static std::shared_ptr<AntiAddictionService> AntiService();

    // A new service and API (tests).
    static void Reset();
};

}  // namespace zantrel
