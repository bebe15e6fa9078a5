#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Json.h"
#include "config/TolvaDBConfig.h"
#include "enum/TolvaDBMutationOperate.h"
#include "enum/TolvaDBMutationType.h"
#include "enum/TolvaDBReportStatus.h"
#include "enum/TolvaDBReportType.h"

namespace zantrel::tolvadb::bridge {

class ITolvaDBAgent;

// The static dispatcher behind TolvaDBSDK and TDBEvent: it owns the one platform agent (the
// Android agent) and the last identities, and forwards every call. Its state is made on first
// use, on the main thread (the agent's listener captures the main thread's queue then): the
// agent is created, "#app_type" = "native" is preset, and the SDK type and version are handed
// over. Only Initialize is locked; the rest is main-thread code.
class TolvaDBAgent {
public:
    // Under the lock, repeated in full on every call: fills in the default endpoint (changing
    // the caller's config), device id, channel, "#client_version", OAID data, the key pair, the
    // A/B host, then the platform's initialisation (its result is not looked at: success or
    // failure arrives through TolvaDBSDK's init-completion event). An error from a step reaches
    // the caller with the lock released.
    static void Initialize(TolvaDBConfig& config);

    // Store the value (also the empty text of a clear), then forward it.
    static void SetUserId(const std::string& userId);
    static void SetAccountId(const std::string& accountId);

    static void SetOpenId(const std::string& openId);
    static void SetChannel(const std::string& channel);
    static void SetDeviceId(const std::string& deviceId);
    static std::string GetDeviceId();
    static void SetReportInterval(int32_t interval);
    static void SetReportLimit(int32_t limit);
    static void SetSDKStatus(TolvaDBReportStatus status);
    static void SetSDKSendType(TolvaDBReportType type);
    static void Flush();
    static void ReportEvent(const std::string& eventName, runtime::Json& jsonObject);
    static void ReportMutation(TolvaDBMutationType type, TolvaDBMutationOperate operate, runtime::Json& jsonObject);
    static void SetOAIDFileData(const std::string& data);
    static void SetOAIDFileName(const std::string& name);

    // Heat-map control, on the click tracker (HeatMapService).
    static void StartHeatMapAnalysis(float interval);
    static void SetHeatMapInterval(float interval);
    static void StopHeatMapAnalysis();
    static void AddHeatMapIgnoreScene(const std::string& sceneName);
    static void RemoveHeatMapIgnoreScene(const std::string& sceneName);
    static void AddHeatMapAllowedScene(const std::string& sceneName);
    static void RemoveHeatMapAllowedScene(const std::string& sceneName);
    static void HeatMapClearIgnoreScenes();
    static void HeatMapClearAllowedScenes();

    static std::string AppType();
    // The last initialised key pair and identities (the A/B request reads them). The secret is
    // never logged.
    static std::string KeyID();
    static std::string KeySecret();
    static std::string UserId();
    static std::string AccountId();

    // Creates the state when it does not exist yet.
    static void EnsureCreated();
    static bool created();

    // The A/B client's hook: called by Initialize with a non-empty abTestEndPoint, to create its
    // network host once and give the A/B service the host. None (the default): the A/B client's
    // own (ABTestNetworkComponent::SetupHostObject, ABTestService::SetServerHost).
    static void SetABTestHostHandler(std::function<void(const std::string& abTestEndPoint)> handler);

    // Drops the state and the agent (its observer goes too); the next call creates them again
    // with the platform's classes as they are then (tests).
    static void Reset();

private:
    static ITolvaDBAgent& Agent();
};

}  // namespace zantrel::tolvadb::bridge
