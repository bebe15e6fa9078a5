#include "Runtime/Core/PerfAnalyzerJson.h"

namespace zantrel::perfanalyzer {

std::optional<runtime::Json> PerfAnalyzerJson::Decode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto value = runtime::Json::parse(*text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string PerfAnalyzerJson::Encode(const runtime::Json& value) {
    // Invalid UTF-8 in a string is written as replacement characters rather than thrown.
    return value.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
}

}  // namespace zantrel::perfanalyzer
