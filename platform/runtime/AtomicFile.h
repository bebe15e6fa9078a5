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
    // Whether Write flushes the folder after the rename, or leaves that to the caller (SyncFolder
    // once for many files written into one folder).
    enum class FolderSync { Now, Later };
    // What the temporary file's name adds to the target's: "<name>.tmp-<32 hex digits>".
    static constexpr std::string_view kTemporaryMark = ".tmp-";

    // On failure returns false, removes the temporary file and, when given, sets *error.
    static bool Write(const std::filesystem::path& path, std::span<const uint8_t> data, std::string* error = nullptr,
                      FolderSync folderSync = FolderSync::Now);
    static bool WriteText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr) {
        return Write(path, AsBytes(text), error);
    }

    // Makes the renames into folder durable. False when it cannot be opened or flushed.
    static bool SyncFolder(const std::filesystem::path& folder);
    // Whether a file name is that of a temporary file Write leaves behind when the process dies
    // before the rename.
    static bool IsTemporaryName(std::string_view fileName);

    // nullopt when the file is missing, not a regular file, unreadable or larger than maxBytes.
    static std::optional<Bytes> Read(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);
    static std::optional<std::string> ReadText(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);
};

}  // namespace runtime
