#pragma once

#include <cstdint>
#include <string>

namespace zantrel::perfanalyzer {

// Codes for recorder names, stable within one process run (they never leave the process).
// Two names with one code keep the first name. Thread-safe; lives for the whole process.
class PerfAnalyzerKey {
public:
    static std::int32_t StringToHash(const std::string& str);
    // "" for a code never given out.
    static std::string GetStringForHash(std::int32_t hashCode);
};

}  // namespace zantrel::perfanalyzer
