#pragma once

#include <optional>
#include <string>

#include "Json.h"

namespace zantrel::perfanalyzer {

// The analyzer's two JSON operations over the platform's JSON. Thread-safe.
class PerfAnalyzerJson {
public:
    // None for a text that is not valid JSON (or none at all).
    static std::optional<runtime::Json> Decode(const std::optional<std::string>& text);
    static std::string Encode(const runtime::Json& value);
};

}  // namespace zantrel::perfanalyzer
