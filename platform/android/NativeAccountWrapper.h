#pragma once

#include "NativeObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace android {

class NativeCallback;
class NativeUserCenter;

// The platform SDK's account wrapper: provider and guest authorisation, the guest id, toasts,
// the customer-service page, the SDK's own analytics channel and mini-game jumps. Thread-safe;
// answers come on a platform thread.
class NativeAccountWrapper : public NativeObject {
public:
    static constexpr const char* kClassName = "NativeAccountWrapper";

    virtual void Initialize() = 0;
    // provider is an account provider number; -1 asks for the guest identity. Success carries the
    // provider's JSON: guest {"guest_id","channel"}; 1 {"accessToken","nickName"}; 2 {"userId",
    // "nickName"}; 3 {"idToken","email","nickName"}; 4 {"user","idToken","authCode","nickName"};
    // 7 and 14 {"code"}; 8 {"accessToken"}; 10 {"kid","mac_key"}; 13 {"rawData": the carrier
    // kit's result as a JSON text}. The carrier (13) may answer the same callback several times
    // (page events before the result); every other call answers once.
    virtual void Authorize(std::int32_t provider, std::shared_ptr<NativeCallback> callback) = 0;
    virtual void RegenerateGuestId() = 0;
    virtual void OpenConsumerService(const std::string& url) = 0;
    virtual void ShowToast(const std::string& message) = 0;
    // {"accessKeyId","accessKeySecret","endPoint","app_id","sdk_version"}
    virtual void EnableAnalysis(const std::string& configJson) = 0;
    virtual void ReportAnalysisEvent(const std::string& eventName, const std::string& paramsJson) = 0;
    // {"miniGameOriginId","environment","path"}
    virtual void OpenWeChatMiniGame(const std::string& configJson) = 0;
    // Shows the user-centre page, which calls the handler from the kit's thread. Throws when the
    // kit has no page.
    virtual void OpenUserCenter(std::shared_ptr<NativeUserCenter> handler);
};

}  // namespace android
