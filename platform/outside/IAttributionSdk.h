#pragma once

#include <functional>
#include <string>

#include "Json.h"

namespace outside {

// Run modes of the attribution SDK.
enum class AttributionRunMode { Normal = 0, Debug = 1 };

// The answers of Init; unset ones are skipped.
struct AttributionInitCallback {
    std::function<void(const runtime::Json& responseJson)> onSuccess;
    std::function<void(const std::string& errorMsg)> onFailed;
};

// The attribution and analytics SDK of another firm, as the game's attribution agent uses it.
// Property maps are JSON objects. The access token is a secret: an implementation never logs or
// stores it. Main thread.
class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;

    virtual void Start(const std::string& accessToken, const std::string& clientId, AttributionRunMode mode,
                       const std::string& channel) = 0;
    // Answers through the callback, once or (as some SDKs do) more than once.
    virtual void Init(const std::string& clientId, const std::string& nickName, int version, const std::string& openId,
                      bool enableSyncAttribution, AttributionInitCallback callback) = 0;
    virtual void Track(const std::string& eventName) = 0;
    virtual void Track(const std::string& eventName, const runtime::Json& properties) = 0;
    virtual void TrackPay(int amount, const std::string& payType, const std::string& orderId,
                          const std::string& payReason, const std::string& payMethod) = 0;
    virtual void TrackMiniGameAdShow(const std::string& adType, const std::string& adUnitId,
                                     const runtime::Json& otherProperties) = 0;
    virtual void TrackMPRegister() = 0;
    virtual void UserSet(const runtime::Json& properties) = 0;
    virtual void UserSetOnce(const runtime::Json& properties) = 0;
    virtual void UserAdd(const runtime::Json& properties) = 0;
    virtual void UserUnset(const std::string& property) = 0;
    virtual void UserDelete() = 0;
    virtual void SetSuperProperties(const runtime::Json& properties) = 0;
    virtual void UnsetSuperProperty(const std::string& property) = 0;
    virtual void ClearSuperProperties() = 0;
    virtual runtime::Json GetSuperProperties() = 0;
    virtual void Flush() = 0;
};

}  // namespace outside
