#pragma once

#include <string>

#include "IAttributionSdk.h"
#include "Json.h"

namespace outside {

// Writes every call of the attribution SDK as one JSON object ({"call": name, ...fields}); the
// two stand-ins share it so that the file and the recording read alike. The token is never
// among the fields: Start writes "token": "***".
class AttributionSdkCalls : public IAttributionSdk {
public:
    void Start(const std::string& accessToken, const std::string& clientId, AttributionRunMode mode,
               const std::string& channel) override;
    void Init(const std::string& clientId, const std::string& nickName, int version, const std::string& openId,
              bool enableSyncAttribution, AttributionInitCallback callback) override;
    void Track(const std::string& eventName) override;
    void Track(const std::string& eventName, const runtime::Json& properties) override;
    void TrackPay(int amount, const std::string& payType, const std::string& orderId, const std::string& payReason,
                  const std::string& payMethod) override;
    void TrackMiniGameAdShow(const std::string& adType, const std::string& adUnitId,
                             const runtime::Json& otherProperties) override;
    void TrackMPRegister() override;
    void UserSet(const runtime::Json& properties) override;
    void UserSetOnce(const runtime::Json& properties) override;
    void UserAdd(const runtime::Json& properties) override;
    void UserUnset(const std::string& property) override;
    void UserDelete() override;
    void SetSuperProperties(const runtime::Json& properties) override;
    void UnsetSuperProperty(const std::string& property) override;
    void ClearSuperProperties() override;
    runtime::Json GetSuperProperties() override;
    void Flush() override;

protected:
    virtual void Write(runtime::Json call) = 0;
    // What Init does with the callback once the call is written.
    virtual void AnswerInit(AttributionInitCallback callback) = 0;

private:
    runtime::Json superProperties_ = runtime::Json::object();
};

}  // namespace outside
