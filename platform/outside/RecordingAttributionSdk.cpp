#include "RecordingAttributionSdk.h"

namespace outside {

std::vector<std::string> RecordingAttributionSdk::Events() const {
    std::vector<std::string> names;
    for (const auto& call : calls)
        if (call["call"] == "track") names.push_back(call["event"].get<std::string>());
    return names;
}

void RecordingAttributionSdk::AnswerInit(AttributionInitCallback callback) {
    const runtime::Json response = {{"code", 0}};
    switch (answer) {
        case InitAnswer::None:
            return;
        case InitAnswer::SuccessTwice:
            if (callback.onSuccess) callback.onSuccess(response);
            [[fallthrough]];
        case InitAnswer::Success:
            if (callback.onSuccess) callback.onSuccess(response);
            return;
        case InitAnswer::Failure:
            if (callback.onFailed) callback.onFailed(failureMessage);
            return;
    }
}

}  // namespace outside
