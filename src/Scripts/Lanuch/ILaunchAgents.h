#pragma once

#include <functional>
#include <string>

#include "LifecycleAction.h"

namespace zantrel {

// What the launcher asks of the start-up agents: the privacy agreement, crash reports, analytics
// (with its login steps) and the lifecycle actions of the error dialog. Main thread only.
class ILaunchAgents {
public:
    virtual ~ILaunchAgents() = default;

    // TolvaPrivacyAgent.Instance.Init: onCompleted runs once the agreement is accepted (inside the
    // call when it was accepted before).
    virtual void InitPrivacy(bool isRelease, std::function<void()> onCompleted) = 0;
    // CrashReportSDKAgent.Instance.Init and SetUID.
    virtual void InitCrashReport(const std::string& buildName, const std::string& gameVersion) = 0;
    virtual void SetCrashReportUID(const std::string& uid) = 0;
    // TolvaDBSDKAgent.Instance: enabled, Init, SetUserId, ReportLoginLog.
    virtual void SetAnalyticsEnabled(bool enabled) = 0;
    virtual void InitAnalytics(bool isRelease) = 0;
    virtual void SetAnalyticsUserId(const std::string& id) = 0;
    virtual void ReportLoginLog(const std::string& stepName, int stepId) = 0;
    // GameLifecycleAgent.ExecuteAction.
    virtual void ExecuteLifecycleAction(LifecycleAction action) = 0;
};

}  // namespace zantrel
