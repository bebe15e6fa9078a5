#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "GameObject.h"
#include "IAttributionSdk.h"
#include "Json.h"

namespace zantrel {

// The game code's facade over the attribution SDK: starts it with the channel's access token,
// counts logins, match entries and match ends as user properties and sends the first-day
// retention events. Nothing reaches the SDK until the game code sets `enabled`. The counters of
// match ends and entries run even while disabled. Counters and day numbers wrap as 32-bit
// integers. The access token is never logged. Main thread.
class AttributionSDKAgent {
public:
    using SdkFactory = std::function<std::shared_ptr<outside::IAttributionSdk>()>;

    static AttributionSDKAgent& Instance();

    bool enabled = false;

    void StartAttributionSDK(bool isRelease, const std::string& openId);
    void Init(const std::string& openId, const std::string& nickName, int version, bool enableSyncAttribution);
    void SetUserId(const std::string& pid);
    // createTime: milliseconds since 1970-01-01 UTC.
    void SetPlayerData(int64_t createTime, int32_t battleTimes, int32_t loginTimes, int32_t enterGameTimes);
    void TrackUserLoginEvent();
    void TrackTwiceLoginEvent();
    void TrackThreeTimesEndGameEvent();
    void TrackTwiceEnterGameEvent();
    void TrackEnterGameEvent();
    void TrackGameEndEvent();
    void TrackCreatePlayerEvent();
    void TrackMiniGameAdShowEvent(const std::string& adType, const std::string& adUnitId,
                                  const runtime::Json& otherProperties);
    void TrackMPRegister();
    void UserSet(const runtime::Json& properties);
    void UserSetOnce(const runtime::Json& properties);
    void UserAdd(const runtime::Json& properties);
    void UserUnset(const std::string& property);
    void UserDelete();
    void UnsetSuperProperty(const std::string& property);
    void ClearSuperProperties();
    void GetSuperProperties();
    void Flush();
    // Not gated: destroys the SDK's host object. The SDK is not started again in this process.
    void Clear();

    // The SDK's initialisation callback.
    void onSuccess(const runtime::Json& responseJson);
    void onFailed(const std::string& errorMsg);

    bool isInitSuccess() const { return isInitSuccess_; }
    bool isFirstDay() const { return isFirstDay_; }
    int32_t battleTimes() const { return battleTimes_; }
    int32_t enterGameTimes() const { return enterGameTimes_; }
    static std::shared_ptr<engine::GameObject> attributionHostObject();

    // The SDK the start makes (default: the local SDK in the data folder, answering through the
    // main-thread queue).
    static void SetSdkFactory(SdkFactory factory);
    // A fresh agent and the default SDK (tests).
    static void ResetForTests();

    static constexpr const char* kClientIdPlaceholder = "default_placeholder";
    static constexpr const char* kChannel = "base_channel";

private:
    AttributionSDKAgent() = default;
    void Track(const std::string& eventName);
    void TrackWithIds(const std::string& eventName);
    void TrackPay(int amount, const std::string& payType, const std::string& orderId, const std::string& payReason,
                  const std::string& payMethod);
    void SetSuperProperties(const runtime::Json& properties);

    runtime::Json param = runtime::Json::object();
    std::shared_ptr<outside::IAttributionSdk> sdk_;
    bool isInitSuccess_ = false;
    bool isInit_ = false;
    bool isFirstDay_ = false;
    int32_t battleTimes_ = 0;
    int32_t enterGameTimes_ = 0;
    std::string openId_;
    std::string pid_;
};

}  // namespace zantrel
