// What every fuzz target shares: a quiet engine log, scratch files and the bundle trailer fix-up.
#pragma once

#include "Debug.h"
#include "Hash.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Log lines of the code under test would drown the fuzzer's own output and slow it down.
inline void Quiet() {
    static const bool once = [] {
        engine::Debug::SetStderrEnabled(false);
        return true;
    }();
    (void)once;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder of this process below /dev/shm (or the temporary folder), made once.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("grintax-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Bundles end in a SHA-256 of everything before it, which no mutation would keep right; it is
// recomputed so the fuzzer reaches the reader behind the check.
inline std::vector<uint8_t> WithBundleTrailer(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 32) {
        const auto digest = runtime::Sha256(std::span<const uint8_t>(bytes.data(), bytes.size() - 32));
        std::memcpy(bytes.data() + bytes.size() - 32, digest.data(), 32);
    }
    return bytes;
}

}  // namespace fuzz
