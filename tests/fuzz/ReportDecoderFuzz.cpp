// The analyzer's report decoder: a whole report, a lone frame record and the three sync pieces.
// Mutations inside the compressed body would rarely survive its CRC, so each input is also read
// as a report whose body is given uncompressed (int32 N, N body bytes, the rest) and compressed
// here before decoding.
#include "ReportDecoder.h"
#include "ReportError.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

template <typename Decode>
void Try(Decode decode) {
    try {
        // The JSON must always be printable: a string that is not UTF-8 would throw here.
        (void)decode().dump();
    } catch (const report::ReportError&) {
        // malformed input is an answer
    }
}

std::vector<uint8_t> WithCompressedBody(std::span<const uint8_t> in) {
    if (in.size() < 4) return {};
    int32_t n = 0;
    std::memcpy(&n, in.data(), 4);  // the fuzz machines are little-endian, as the format
    if (n < 0 || static_cast<size_t>(n) > in.size() - 4) return {};
    uLongf bound = compressBound(static_cast<uLong>(n)) + 32;
    std::vector<uint8_t> gz(bound);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    z.next_in = const_cast<Bytef*>(in.data() + 4);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = gz.data();
    z.avail_out = static_cast<uInt>(gz.size());
    const int rc = deflate(&z, Z_FINISH);
    gz.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    std::vector<uint8_t> file(4);
    const auto size = static_cast<uint32_t>(gz.size());
    for (int i = 0; i < 4; ++i) file[i] = static_cast<uint8_t>(size >> (8 * i));
    file.insert(file.end(), gz.begin(), gz.end());
    file.insert(file.end(), in.begin() + 4 + n, in.end());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    using report::ReportDecoder;
    Try([&] { return ReportDecoder::DecodeReport(in).json; });
    Try([&] { return ReportDecoder::DecodeRecord(in); });
    Try([&] { return ReportDecoder::DecodeRecords(in); });
    Try([&] { return ReportDecoder::DecodeHeader(in); });
    Try([&] { return ReportDecoder::DecodeTail(in); });
    const auto file = WithCompressedBody(in);
    if (!file.empty()) Try([&] { return ReportDecoder::DecodeReport(file).json; });
    return 0;
}
