#pragma once

#include <cstdint>

namespace zantrel::perfanalyzer {

// The one conversion of a scaled float figure (already floored or ceiled by the caller) into
// its record field. NaN gives 0; +infinity gives -2147483648 in a 32-bit field and 0 in a
// 16-bit or 8-bit field, as the analysis server has always received them; -infinity and
// finite values outside the field saturate at the field's limits. Thread-safe.
struct PerfAnalyzerConvert {
    static std::int32_t ToInt32(double value);
    static std::uint16_t ToUInt16(double value);
    static std::uint8_t ToByte(double value);
    // floor(seconds x 1000) in a 16-bit field.
    static std::uint16_t MsOf(double seconds);
};

}  // namespace zantrel::perfanalyzer
