#pragma once

#include "Platform/IPlatformComplianceService.h"

#include <map>
#include <memory>
#include <string>

namespace android {
class NativeComplianceWrapper;
}

namespace zantrel {

// The platform side of compliance on Android: the countdown and the notices go to the kit's
// compliance wrapper, whose time-up, time-left and button posts come back through the notification
// center. A notice's button runs its own action once (each dialog has its own key); each countdown
// start hands at most one time-left warning to its handler. Without the wrapper class every call does
// nothing and the countdown reads 0. Main thread.
class ComplianceForAndroid final : public IPlatformComplianceService {
public:
    ComplianceForAndroid();
    ~ComplianceForAndroid() override;
    ComplianceForAndroid(const ComplianceForAndroid&) = delete;
    ComplianceForAndroid& operator=(const ComplianceForAndroid&) = delete;

    void StartupAntiAddictionCountdown(std::int32_t seconds, std::function<void()> onTimeUpAction,
                                       std::function<void(std::int32_t)> onTimeLeftAction) override;
    void StopAntiAddictionCountdown() override;
    void ResetComplianceWarning() override;
    void OpenAlertUI(const std::string& title, const std::string& content, const std::string& OkBtnText,
                     std::function<void()> onOkAction) override;
    std::int32_t GetCurrentTimerSeconds() override;

    void OnAntiAddictionTimeUpNotification();
    void OnAntiAddictionTimeLeftNotification(std::int32_t leftSec);

    std::shared_ptr<android::NativeComplianceWrapper> AndroidObj;
    std::function<void()> OnAntiAddictionTimeUp;
    std::function<void(std::int32_t)> OnAntiAddictionTimeLeft;
    std::map<std::string, std::function<void()>> OnOkAction;

private:
    void OnTimeLeftPayload(const std::string& text);
    void OnOkPayload(const std::string& key);

    // The notification center keeps the subscriptions for the program's life; they reach this
    // object only while it exists.
    struct Link {
        ComplianceForAndroid* owner;
    };
    std::shared_ptr<Link> link_;
};

}  // namespace zantrel
