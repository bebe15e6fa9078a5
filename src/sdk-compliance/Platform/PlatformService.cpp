/*
 * Logs each timer and alert command and passes it to the platform service, if there is one.
 * Handlers are moved along, so after a call the caller's own copy may be empty. Reading the timer
 * is not logged.
 */
#include "Platform/PlatformService.h"

#include "ComplianceLogger.h"
#include "Platform/ComplianceForAndroid.h"
#include "Format.h"

namespace zantrel {

// The default is the Android implementation; the other constructor accepts any service, or null
// for none.
PlatformService::PlatformService() : Service(std::make_shared<ComplianceForAndroid>()) {}

void PlatformService::StartupTimer(std::int32_t seconds, std::function<void()> onTimeUpAction,
                                   std::function<void(std::int32_t)> onTimeLeftAction) {
    ComplianceLogger::Info(runtime::Format("启动或更新防沉迷计时器, 秒数: {0}", seconds));
    // Without a service both handlers are dropped here and neither runs.
    if (Service)
        Service->StartupAntiAddictionCountdown(seconds, std::move(onTimeUpAction), std::move(onTimeLeftAction));
}

void PlatformService::StopTimer() {
    ComplianceLogger::Info("停止防沉迷计时器");
    if (Service) Service->StopAntiAddictionCountdown();
}

void PlatformService::ResetComplianceWarning() {
    ComplianceLogger::Info("重置防沉迷提示状态");
    if (Service) Service->ResetComplianceWarning();
}

bool PlatformService::OpenAlert(const std::string& title, const std::string& content, const std::string& OkBtnText,
                                std::function<void()> onOkAction) {
    ComplianceLogger::Info("打开防沉迷提示弹窗, 标题: " + title + ", 内容: " + content + ", 按钮文案: " + OkBtnText);
    if (!Service) return false;
    Service->OpenAlertUI(title, content, OkBtnText, std::move(onOkAction));
    // True means the request was handed over, not that the notice was shown: OpenAlertUI reports
    // nothing back.
    return true;
}

std::int32_t PlatformService::GetTimerSeconds() { return Service ? Service->GetCurrentTimerSeconds() : 0; }

}  // namespace zantrel
