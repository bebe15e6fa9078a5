#include "Runtime/Core/PerfAnalyzerGZIP.h"

#include <algorithm>
#include <span>

#include "Gzip.h"

namespace zantrel::perfanalyzer {

std::vector<std::uint8_t> PerfAnalyzerGZIP::GZipBytes(const std::vector<std::uint8_t>& data, int size) {
    const auto n = static_cast<std::size_t>(std::clamp<long long>(size, 0, static_cast<long long>(data.size())));
    return runtime::Gzip::Compress(std::span<const std::uint8_t>(data.data(), n));
}

}  // namespace zantrel::perfanalyzer
