#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zantrel {

// The platform side of compliance: the play-time countdown and the native notices. Main thread;
// the handlers run on the main thread in a later frame.
class IPlatformComplianceService {
public:
    virtual ~IPlatformComplianceService() = default;
    virtual void StartupAntiAddictionCountdown(std::int32_t seconds, std::function<void()> onTimeUpAction,
                                               std::function<void(std::int32_t)> onTimeLeftAction) = 0;
    virtual void StopAntiAddictionCountdown() = 0;
    virtual void ResetComplianceWarning() = 0;
    virtual void OpenAlertUI(const std::string& title, const std::string& content, const std::string& OkBtnText,
                             std::function<void()> onOkAction) = 0;
    virtual std::int32_t GetCurrentTimerSeconds() = 0;
};

}  // namespace zantrel
