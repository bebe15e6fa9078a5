#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/TolvaDBConfig.h"
#include "enum/EnumConstants.h"
#include "enum/TolvaDBReportStatus.h"
#include "enum/TolvaDBReportType.h"

namespace zantrel::tolvadb {

// The analytics SDK's entry point: initialisation, collection status, identities and flush,
// forwarded to TolvaDBAgent and through it to the Android analytics pipeline. Nothing here
// queues, stores or sends events itself. Main thread, except the init-completion subscription,
// which any thread may use.
class TolvaDBSDK {
public:
    using InitCompletedHandler = std::function<void(bool isSuccess, const std::string& message)>;
    using Token = uint64_t;

    static constexpr const char* TOLVA_DB_VERSION = "0.9.26";

    // An empty endPoint becomes the default ingest endpoint, in the caller's config.
    static void Initialize(TolvaDBConfig& config);
    [[deprecated("请使用 TolvaDBSDK.Initialize(TolvaDBConfig config) 方法")]] static void Initialize(
        const std::string& keyID, const std::string& keySecret);
    // Keeps endPoint as given, also when empty.
    [[deprecated("请使用 TolvaDBSDK.Initialize(TolvaDBConfig config) 方法")]] static void Initialize(
        const std::string& keyID, const std::string& keySecret, const std::string& endPoint);

    // The init-completion event: (success, message) on the main thread when the pipeline has
    // started ("code" 0 is success). Adding twice runs twice.
    static Token AddOnInitCompleted(InitCompletedHandler handler);
    static bool RemoveOnInitCompleted(Token token);
    // Raises the event when it has subscribers (the Android agent's init-complete observer).
    static void AttackInitEvent(bool isSuccess, const std::string& message);

    // Any value is passed through.
    static void SetSDKStatus(TolvaDBReportStatus status);
    // 1, 2 and 3 map to the same status; anything else does nothing.
    [[deprecated("请使用带 TolvaDBReportStatus 枚举参数的 SetSDKStatus 方法")]] static void SetSDKStatus(
        pc::EnumConstants::DBSDK_STATUS_ENUM status);
    static void SetSDKSendType(TolvaDBReportType type);
    [[deprecated("请使用带 TolvaDBReportType 枚举参数的 SetSDKSendType 方法")]] static void SetSDKSendType(
        pc::EnumConstants::DBSDK_SEND_TYPE_ENUM sendType);

    // An empty id clears it (the empty text reaches the pipeline).
    static void SetUserId(const std::string& userId);
    static void ClearUserId();
    static void SetAccountId(const std::string& accountId);
    static void ClearAccountId();
    // Not stored; a no-op on Android.
    static void SetOpenId(const std::string& openId);
    static void ClearOpenId();

    // The pipeline's device id; the empty text on failure.
    static std::string GetDeviceId();
    static void SetReportInterval(int32_t interval);
    static void SetReportLimit(int32_t limit);
    static std::string GetAppType();
    static void Flush();
    // Makes sure the agent state exists; nothing else.
    static void Reset();

    // Heat-map click tracking (see ScreenInputAnalysis); the first call makes the tracker. An
    // interval of 0 or below leaves the throttle as it is; a scene is listed once.
    static void StartHeatMapAnalysis(float interval);
    static void SetHeatMapInterval(float interval);
    static void StopHeatMapAnalysis();
    static void AddHeatMapIgnoreScene(const std::string& sceneName);
    static void RemoveHeatMapIgnoreScene(const std::string& sceneName);
    static void AddHeatMapAllowedScene(const std::string& sceneName);
    static void RemoveHeatMapAllowedScene(const std::string& sceneName);
    static void HeatMapClearIgnoreScenes();
    static void HeatMapClearAllowedScenes();

    // No subscribers left (tests).
    static void ClearInitCompletedForTests();
};

}  // namespace zantrel::tolvadb
