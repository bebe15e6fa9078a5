/*
 * Runs zlib's streaming calls over a whole in-memory buffer, growing the output by up to 64 KB per
 * call. Input is handed over in pieces because zlib counts it in an unsigned int, which may be
 * narrower than size_t. Compress loops until the trailer is written; Decompress loops until all
 * input is used, the cap is passed or the data proves bad.
 */
#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace runtime {
namespace {

constexpr int kGzipWindow = 15 + 16;  // 32K window, gzip wrapper only
constexpr size_t kChunk = 64 * 1024;

}  // namespace

Bytes Gzip::Compress(std::span<const uint8_t> data, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    Bytes out;
    size_t consumed = 0;
    int rc = Z_OK;
    do {
        const size_t feed = std::min<size_t>(data.size() - consumed, UINT_MAX);
        z.next_in = const_cast<Bytef*>(data.data() + consumed);
        z.avail_in = static_cast<uInt>(feed);
        // Z_FINISH may go only with the final piece. Empty input makes the first piece final, so
        // it still yields a complete gzip stream.
        const bool last = consumed + feed == data.size();
        do {
            const size_t before = out.size();
            out.resize(before + kChunk);
            z.next_out = out.data() + before;
            z.avail_out = static_cast<uInt>(kChunk);
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Trims the unused tail, so out.size() is again the exact count of bytes produced.
            out.resize(before + kChunk - z.avail_out);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&z);
                throw std::runtime_error("deflate failed");
            }
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
        consumed += feed;
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

std::optional<Bytes> Gzip::Decompress(std::span<const uint8_t> data, size_t maxOutput) {
    if (data.empty()) return std::nullopt;
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    Bytes out;
    size_t consumed = 0;
    bool ok = false;
    while (true) {
        if (z.avail_in == 0 && consumed < data.size()) {
            const size_t feed = std::min<size_t>(data.size() - consumed, UINT_MAX);
            z.next_in = const_cast<Bytef*>(data.data() + consumed);
            z.avail_in = static_cast<uInt>(feed);
            consumed += feed;
        }
        const size_t before = out.size();
        // One byte past the cap is enough to know the cap is exceeded.
        const size_t room = std::min(kChunk, maxOutput - before + 1);
        out.resize(before + room);
        z.next_out = out.data() + before;
        z.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.resize(before + room - z.avail_out);
        if (out.size() > maxOutput) break;
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0 && consumed == data.size()) {
                ok = true;
                break;
            }
            // The reset leaves next_in and avail_in alone, so decoding resumes right after the
            // finished member. Trailing bytes that are not gzip then fail as a bad header.
            if (inflateReset(&z) != Z_OK) break;  // another member follows
            continue;
        }
        if (rc != Z_OK) break;  // corrupt data, or Z_BUF_ERROR: input ended mid-stream
    }
    inflateEnd(&z);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace runtime
