#pragma once

#include <cstdint>
#include <vector>

namespace zantrel::perfanalyzer {

// GZip (RFC 1952, deflate level 6 through libdeflate) of a report body, a rebuilt report or a
// screenshot.
// Thread-safe.
class PerfAnalyzerGZIP {
public:
    // The first `size` bytes of data (size is clamped to 0..data.size()). Throws
    // std::runtime_error carrying the compressor's message when compression fails.
    static std::vector<std::uint8_t> GZipBytes(const std::vector<std::uint8_t>& data, int size);
};

}  // namespace zantrel::perfanalyzer
