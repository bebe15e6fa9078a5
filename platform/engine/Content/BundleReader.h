#pragma once

#include "Content/BundleCodec.h"
#include "Content/BundleEntry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Reads one bundle. Opening never throws: anything malformed opens as nullptr ("not a bundle").
// Any thread may call; reads of a file-backed bundle are serialised on its open file.
class BundleReader {
public:
    // Reads header and table only; the file stays open for later reads, and every entry is
    // checked against its xxh64 when it is read.
    static std::unique_ptr<BundleReader> OpenFile(const std::filesystem::path& path);
    // Checks the trailing SHA-256 of the whole image before anything else, unless the caller has
    // just compared a hash of these very bytes with a trusted one (checkTrailer false); entries
    // are still checked against their xxh64 when read.
    static std::unique_ptr<BundleReader> OpenMemory(std::vector<uint8_t> bytes, bool checkTrailer = true);

    const std::string& Name() const { return table_.name; }
    bool IsScene() const { return (header_.flags & BundleCodec::kFlagScene) != 0; }
    const std::vector<BundleEntry>& Entries() const { return table_.entries; }

    // Index of the entry named by its full path, else by its file name, else by its file name
    // without extension (the first such entry in table order).
    std::optional<size_t> Find(std::string_view name) const;
    // The raw bytes of an entry, or nullopt when they are damaged (short file, bad zlib stream,
    // wrong size or xxh64 mismatch).
    std::optional<std::vector<uint8_t>> Read(size_t index) const;

private:
    BundleReader() = default;
    bool Index();
    std::optional<std::vector<uint8_t>> ReadStored(const BundleEntry& e) const;

    BundleHeader header_;
    BundleTable table_;
    uint64_t dataStart_ = 0;
    std::vector<uint8_t> image_;  // memory-backed
    mutable std::ifstream file_;  // file-backed
    mutable std::mutex fileMutex_;
    std::unordered_map<std::string_view, size_t> byPath_;
    std::unordered_map<std::string_view, size_t> byFileName_;
    std::unordered_map<std::string_view, size_t> byStem_;
};

}  // namespace engine
