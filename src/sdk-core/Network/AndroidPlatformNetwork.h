#pragma once

#include "Network/HeaderMap.h"
#include "Network/IPlatformNetwork.h"
#include "Network/TolvaResponse.h"

#include <memory>
#include <mutex>
#include <string>

namespace android {
class NativeHttpManager;
}

namespace zantrel {

class IRegisterAccountService;
class IRegisterConfiguration;
class IRegisterNativePlatformInfo;

// The transport over the platform's NativeHttpManager: one JSON hand-off per request, the reply
// mapped onto the caller's callable (parsed body on 2xx, one token refresh and resend on a 401
// of a token request, else a ServiceError). Replies are handed to the main thread by the
// bridge callable, so the caller's actions run there. Send and Init on the main thread.
class AndroidPlatformNetwork final : public IPlatformNetwork,
                                     public std::enable_shared_from_this<AndroidPlatformNetwork> {
public:
    AndroidPlatformNetwork();

    // Takes the configuration, platform information and account modules from the registry
    // (the account module may be absent) and fixes the global headers.
    void Init() override;
    void Send(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) override;

    // The hand-off JSON text: "url", "method", "timeout", "body" (not for GET and DELETE),
    // "headers". Logs the request with the bearer token and the query values masked.
    std::string ConvertToRequest(const TolvaRequestBase& request) const;

    const HeaderMap& GlobalHeaders() const { return globalHeaders_; }

    const std::shared_ptr<android::NativeHttpManager> NetworkService;

private:
    void OnReply(const std::shared_ptr<TolvaRequestBase>& request, const ResponseSink& sink,
                 const TolvaResponse& response);

    HeaderMap globalHeaders_;
    std::shared_ptr<IRegisterConfiguration> configuration_;
    std::shared_ptr<IRegisterNativePlatformInfo> platformInfo_;
    std::shared_ptr<IRegisterAccountService> accountService_;
};

}  // namespace zantrel
