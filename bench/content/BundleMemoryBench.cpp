// Opens a bundle of about 1 MB (one stored entry of random bytes) from memory 50 times: once with
// the trailer's SHA-256 checked (bytes of unknown origin) and once as bytes whose content hash was
// checked a moment ago (the check skipped); the peer reads the same file from disk into memory the
// same number of times. Best of five rounds each, alternating; microseconds per open.
#include "BenchReport.h"

#include "Content/BundleReader.h"
#include "Content/BundleWriter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kOpens = 50;
constexpr int kRounds = 5;

std::vector<uint8_t> Image() {
    std::mt19937 random(7);
    std::vector<uint8_t> data(1 << 20);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    engine::BundleWriter w("big.bundle");
    w.Add("Assets/Bundle/Big/Data.bytes", engine::AssetKind::Text, std::move(data));
    return w.Finish();
}

double MicrosPerOpen(const std::vector<uint8_t>& image, bool checkTrailer) {
    std::vector<std::vector<uint8_t>> copies(kOpens, image);
    size_t opened = 0;
    const auto start = Clock::now();
    for (auto& copy : copies) opened += engine::BundleReader::OpenMemory(std::move(copy), checkTrailer) ? 1 : 0;
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (opened != kOpens) std::fprintf(stderr, "bundle_bench: %zu of %d opens failed\n", kOpens - opened, kOpens);
    return us / kOpens;
}

double MicrosPerRead(const fs::path& file, size_t size) {
    size_t bytes = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kOpens; ++i) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> data(size);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
        bytes += static_cast<size_t>(in.gcount());
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (bytes != size * kOpens) std::fprintf(stderr, "bundle_bench: short reads\n");
    return us / kOpens;
}

}  // namespace

int main() {
    if (!bench::Optimised("bundle_bench")) return bench::kNotOptimised;
    const std::vector<uint8_t> image = Image();
    const fs::path file = fs::temp_directory_path() / ("bundle-bench-" + std::to_string(::getpid()) + ".bundle");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::vector<double> checked, verified, read;
    for (int round = 0; round < kRounds; ++round) {
        checked.push_back(MicrosPerOpen(image, true));
        verified.push_back(MicrosPerOpen(image, false));
        read.push_back(MicrosPerRead(file, image.size()));
    }
    fs::remove(file);
    std::printf("a %.2f MB bundle opened from memory %d times, median of %d rounds\n", image.size() / 1e6, kOpens,
                kRounds);
    bench::PrintTimes("open, verified", "OpenMemory (hash checked)", verified, "file read", read, "us");
    bench::PrintTimes("open, unknown", "OpenMemory (trailer)", checked, "file read", read, "us");
    bench::PrintLoad();
    return 0;
}
