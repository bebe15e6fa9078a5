#pragma once

#include "Platform/IPlatformComplianceService.h"

#include <memory>

namespace zantrel {

// The module's door to the platform; every call does nothing (or answers 0, or false for the
// alert) without a platform service.
class PlatformService {
public:
    PlatformService();
    explicit PlatformService(std::shared_ptr<IPlatformComplianceService> service) : Service(std::move(service)) {}

    void StartupTimer(std::int32_t seconds, std::function<void()> onTimeUpAction,
                      std::function<void(std::int32_t)> onTimeLeftAction);
    void StopTimer();
    void ResetComplianceWarning();
    // False when there is no platform to show it (the action then never runs).
    bool OpenAlert(const std::string& title, const std::string& content, const std::string& OkBtnText,
                   std::function<void()> onOkAction);
    std::int32_t GetTimerSeconds();

    std::shared_ptr<IPlatformComplianceService> Service;
};

}  // namespace zantrel
