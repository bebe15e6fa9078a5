#pragma once

#include "Behaviour.h"
#include "Networking/WebRequest.h"
#include "Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace zantrel {

// The component on the persistent object "TolvaPrivacy_Network" that sends the agreement
// version request as a routine. Callbacks run on the main thread in a later frame, once each
// request completes; an exception thrown by one is logged, never passed on.
class EngineNetworkObject final : public engine::Behaviour {
public:
    using SuccessAction = std::function<void(const std::string& body)>;
    // (engine result code: 2 connection, 3 protocol, 4 data processing; HTTP status or 0; error text)
    using FailureAction = std::function<void(int code, long httpCode, const std::string& message)>;

    // Limits a request that never answers; the version check is retried at the next start.
    static constexpr int kTimeoutSeconds = 15;

    engine::Routine FetchAggreementRequest(SuccessAction onSuccess, FailureAction onFailure);
    void FetchAgreementInfo(SuccessAction onSuccess, FailureAction onFailure);
    std::shared_ptr<engine::WebRequest> MakeRequest() const;

    // The gateway base address followed by "v1/app/new_agreement" and the escaped query.
    static std::string RequestURL();
};

}  // namespace zantrel
