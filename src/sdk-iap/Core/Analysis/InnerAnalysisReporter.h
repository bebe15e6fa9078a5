#pragma once

#include "Json.h"

#include <string>

namespace zantrel {

// The door to the account module's SDK-internal analytics.
class InnerAnalysisReporter {
public:
    static void Report(const std::string& eventName, const runtime::Json& properties);
};

}  // namespace zantrel
