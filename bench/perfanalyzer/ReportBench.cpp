// The report writer's costs, each against a named peer on the same bytes, best of five rounds:
//   gzip:   PerfAnalyzerGZIP::GZipBytes of an 8000-record body against zlib and libdeflate at
//           level 6, MB/s of plain input and the output size (the save runs on the main thread);
//           the three take turns, best of fifteen rounds;
//   record: PerfAnalyzerSerialize::WriteFrameData into a reused buffer against memcpy of the same
//           bytes, MB/s (goal: at least 1000 MB/s);
//   sync:   the crash-safe sync's per-period rewrite of a header and a tail (temporary file and
//           rename) against a plain overwrite of the same bytes, us per period.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BenchReport.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"
#include "Runtime/Utils/ByteBuffer.h"
#include "libdeflate.h"

namespace {

namespace pa = zantrel::perfanalyzer;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
constexpr int kRounds = 5;

template <class F>
double Best(F&& measured) {
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        measured();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A period as a running game writes it: a few sample lines, recorders and traffic signs.
pa::FrameData SampleRecord(std::uint16_t id) {
    pa::FrameData f;
    f.frameId = id;
    f.frameUseTime = 0.016f + static_cast<float>(id % 7) * 0.001f;
    f.frameTime = static_cast<float>(id) * 0.5f;
    f.cpuFrameData.fps = static_cast<std::uint16_t>(5900 + id % 100);
    f.cpuFrameData.appCpuUsage = static_cast<std::uint16_t>(20 + id % 5);
    for (int i = 0; i < 4; ++i) {
        f.cpuFrameData.samplerFrameList.push_back({"[Game]Update" + std::to_string(i), 60, 2, 3, 40});
    }
    f.customFrameData.push_back({"enemies", static_cast<std::uint16_t>(id % 30)});
    f.memoryFrameData.frameDeviceMemory = 512 + id % 3;
    f.networkFrameData.inDataList.push_back({"move", 1200, 80, 15});
    f.networkFrameData.outDataList.push_back({"input", 600, 40, 15});
    f.gfxFrameData = {120, 80, 150, 90, 40};
    return f;
}

Bytes ZlibGzip(const Bytes& in, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes LibdeflateGzip(libdeflate_compressor* c, const Bytes& in) {
    Bytes out(libdeflate_gzip_compress_bound(c, in.size()));
    out.resize(libdeflate_gzip_compress(c, in.data(), in.size(), out.data(), out.size()));
    return out;
}

}  // namespace

int main() {
    if (!bench::Optimised("report_bench")) return bench::kNotOptimised;

    // An 8000-record body: length, records, and a tail-sized remainder.
    pa::ByteBuffer records(1 << 20);
    for (std::uint16_t i = 0; i < 8000; ++i) pa::PerfAnalyzerSerialize::WriteFrameData(records, SampleRecord(i));
    Bytes body(4 + static_cast<std::size_t>(records.WriteIndex()) + 2000, 0);
    const std::int32_t length = records.WriteIndex();
    std::memcpy(body.data(), &length, 4);
    std::memcpy(body.data() + 4, records.RawBuffer().data(), static_cast<std::size_t>(length));
    const double mb = static_cast<double>(body.size()) / 1e6;

    // The three take turns in every round, so a busy machine slows them alike.
    Bytes ours, zlib, deflate;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    double oursTime = 1e300, zlibTime = 1e300, deflateTime = 1e300;
    for (int round = 0; round < 3 * kRounds; ++round) {
        const auto time = [](auto&& step) {
            const auto start = Clock::now();
            step();
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        oursTime = std::min(oursTime,
                            time([&] { ours = pa::PerfAnalyzerGZIP::GZipBytes(body, static_cast<int>(body.size())); }));
        zlibTime = std::min(zlibTime, time([&] { zlib = ZlibGzip(body, 6); }));
        deflateTime = std::min(deflateTime, time([&] { deflate = LibdeflateGzip(compressor, body); }));
    }
    libdeflate_free_compressor(compressor);
    std::printf("gzip of an 8000-record body, %.2f MB plain\n", mb);
    bench::PrintRate("gzip vs zlib-6", "GZipBytes", mb / oursTime, "zlib level 6", mb / zlibTime, "MB/s");
    bench::PrintRate("gzip vs libdeflate", "GZipBytes", mb / oursTime, "libdeflate level 6", mb / deflateTime, "MB/s");
    std::printf("%-18s %-24s %12zu bytes  | zlib %zu bytes, libdeflate %zu bytes\n", "gzip output", "GZipBytes",
                ours.size(), zlib.size(), deflate.size());

    // Record encoding against memcpy of the bytes it produces.
    std::vector<pa::FrameData> frames;
    for (std::uint16_t i = 0; i < 8000; ++i) frames.push_back(SampleRecord(i));
    pa::ByteBuffer buffer(1 << 20);
    const double encodeTime = Best([&] {
        buffer.Reset();
        for (const auto& f : frames) pa::PerfAnalyzerSerialize::WriteFrameData(buffer, f);
    });
    Bytes copy(static_cast<std::size_t>(buffer.WriteIndex()));
    const double copyTime = Best([&] {
        std::memcpy(copy.data(), buffer.RawBuffer().data(), copy.size());
        asm volatile("" : : "r"(copy.data()) : "memory");
    });
    const double encodedMb = static_cast<double>(buffer.WriteIndex()) / 1e6;
    bench::PrintRate("record encoding", "WriteFrameData", encodedMb / encodeTime, "memcpy", encodedMb / copyTime,
                     "MB/s");
    // 1 GB/s is 1 ns per byte.
    bench::PrintGoal("record encoding", "WriteFrameData", encodeTime / static_cast<double>(buffer.WriteIndex()) * 1e9,
                     "ns/B", 1.0);

    // The sync's rewrite of one header and one tail per period against a plain overwrite.
    const auto folder = std::filesystem::temp_directory_path() / ("report-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Bytes header(900, 7), tail(2300, 9);
    constexpr int kPeriods = 50;
    const double atomicTime = Best([&] {
        for (int i = 0; i < kPeriods; ++i) {
            runtime::AtomicFile::Write(folder / "SyncFileMeta.txt", header);
            runtime::AtomicFile::Write(folder / "SyncFileReport.txt", tail);
        }
    });
    const double plainTime = Best([&] {
        for (int i = 0; i < kPeriods; ++i) {
            std::ofstream(folder / "plain-meta", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
            std::ofstream(folder / "plain-tail", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
        }
    });
    std::filesystem::remove_all(folder);
    bench::PrintTime("sync rewrite", "temp file + rename", atomicTime / kPeriods * 1e6, "plain overwrite",
                     plainTime / kPeriods * 1e6, "us");
    return 0;
}
