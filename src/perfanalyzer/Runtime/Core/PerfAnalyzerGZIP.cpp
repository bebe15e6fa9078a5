#include "Runtime/Core/PerfAnalyzerGZIP.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "libdeflate.h"

namespace zantrel::perfanalyzer {
namespace {

constexpr int kLevel = 6;  // zlib's default level

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor per thread (it is not thread-safe, and allocating one costs more than a
// small body's compression).
libdeflate_compressor* Compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(kLevel));
    if (!compressor) throw std::runtime_error("libdeflate: cannot allocate a compressor");
    return compressor.get();
}

}  // namespace

std::vector<std::uint8_t> PerfAnalyzerGZIP::GZipBytes(const std::vector<std::uint8_t>& data, int size) {
    const auto n = static_cast<std::size_t>(std::clamp<long long>(size, 0, static_cast<long long>(data.size())));
    libdeflate_compressor* compressor = Compressor();
    std::vector<std::uint8_t> out(libdeflate_gzip_compress_bound(compressor, n));
    const std::size_t written = libdeflate_gzip_compress(compressor, data.data(), n, out.data(), out.size());
    if (written == 0) throw std::runtime_error("libdeflate: gzip output does not fit its bound");
    out.resize(written);
    return out;
}

}  // namespace zantrel::perfanalyzer
