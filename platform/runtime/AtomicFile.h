#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Bytes.h"

namespace runtime {

// Whole-file writes that either fully replace the file or leave the old one untouched:
// a temporary file beside the target is written, flushed to disk and renamed over it.
// The parent folder must exist. Thread-safe (distinct temporary names per call).
class AtomicFile {
public:
    // On failure returns false, removes the temporary file and, when given, sets *error.
    static bool Write(const std::filesystem::path& path, std::span<const uint8_t> data, std::string* error = nullptr);
    static bool WriteText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr) {
        return Write(path, AsBytes(text), error);
    }

    // nullopt when the file is missing, not a regular file, unreadable or larger than maxBytes.
    static std::optional<Bytes> Read(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);
    static std::optional<std::string> ReadText(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);
};

}  // namespace runtime
