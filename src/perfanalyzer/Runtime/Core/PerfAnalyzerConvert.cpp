#include "Runtime/Core/PerfAnalyzerConvert.h"

#include <cmath>
#include <limits>

namespace zantrel::perfanalyzer {
namespace {

template <class T>
T Saturate(double value, T positiveInfinity) {
    if (std::isnan(value)) return 0;
    if (value == std::numeric_limits<double>::infinity()) return positiveInfinity;
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(std::trunc(value));
}

}  // namespace

std::int32_t PerfAnalyzerConvert::ToInt32(double value) {
    return Saturate<std::int32_t>(value, std::numeric_limits<std::int32_t>::min());
}

std::uint16_t PerfAnalyzerConvert::ToUInt16(double value) { return Saturate<std::uint16_t>(value, 0); }

std::uint8_t PerfAnalyzerConvert::ToByte(double value) { return Saturate<std::uint8_t>(value, 0); }

std::uint16_t PerfAnalyzerConvert::MsOf(double seconds) { return ToUInt16(std::floor(seconds * 1000.0)); }

}  // namespace zantrel::perfanalyzer
