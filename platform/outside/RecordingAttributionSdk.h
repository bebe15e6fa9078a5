#pragma once

#include <string>
#include <vector>

#include "AttributionSdkCalls.h"

namespace outside {

// Records every call (as AttributionSdkCalls writes it) for tests. Init answers inside the call
// as `answer` says.
class RecordingAttributionSdk final : public AttributionSdkCalls {
public:
    enum class InitAnswer { None, Success, SuccessTwice, Failure };

    InitAnswer answer = InitAnswer::Success;
    std::string failureMessage = "init failed";
    std::vector<runtime::Json> calls;
    // The token Start was given (kept apart from the calls, which never hold it).
    std::string startedToken;

    void Start(const std::string& accessToken, const std::string& clientId, AttributionRunMode mode,
               const std::string& channel) override {
        startedToken = accessToken;
        AttributionSdkCalls::Start(accessToken, clientId, mode, channel);
    }

    // The names of the events tracked, in order.
    std::vector<std::string> Events() const;

protected:
    void Write(runtime::Json call) override { calls.push_back(std::move(call)); }
    void AnswerInit(AttributionInitCallback callback) override;
};

}  // namespace outside
