#pragma once

#include "Behaviour.h"
#include "Network/IPlatformNetwork.h"
#include "Routine.h"

#include <memory>
#include <string>

namespace engine {
class WebRequest;
}  // namespace engine

namespace zantrel {

class IRegisterAccountService;
class IRegisterConfiguration;
class IRegisterNativePlatformInfo;

// A transport on the engine's web request, one routine per request on this component: every
// step on the main thread. Only GET uses the query form (DELETE sends a JSON body); transport
// errors map to -1000 (no network), -1001 (time-out), -1002 (unusable body), -1003 (server
// error without a readable body); RetryFromNetworkError allows one retry; a 401 of a token
// request gets the single token refresh.
class EngineWebNetwork : public engine::Behaviour, public IPlatformNetwork {
public:
    void Init() override;
    void Send(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) override;
    using engine::Behaviour::Start;  // the frame loop's Start, beside the request sender below

    std::shared_ptr<IRegisterConfiguration> Configuration;
    std::shared_ptr<IRegisterNativePlatformInfo> PlatformInfo;
    std::shared_ptr<IRegisterAccountService> AuthorizationService;

protected:
    void Awake() override;

private:
    engine::Routine SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink, bool retry);
    // The web request ready to send, the path and the URL with the masked query for the log
    // lines; throws what the request's parts or the web request's header checks throw.
    std::shared_ptr<engine::WebRequest> CreateWebRequest(const TolvaRequestBase& request, std::string& path,
                                                         std::string& logUrl) const;
    void Start(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink, bool retry);
};

}  // namespace zantrel
