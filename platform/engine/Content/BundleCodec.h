#pragma once

#include "Content/BundleEntry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Fixed part at the start of a bundle file.
struct BundleHeader {
    uint16_t version = 0;
    uint16_t flags = 0;
    uint32_t entryCount = 0;
    uint32_t tableSize = 0;  // bytes of the table that follows the header
    uint64_t dataSize = 0;   // bytes of the data section that follows the table
};

// Name and entries decoded from the table.
struct BundleTable {
    std::string name;
    std::vector<BundleEntry> entries;
};

// The bundle container, all integers little-endian:
//
//   header (32 bytes)
//     0  u8[8] magic "ZTBUNDLE"
//     8  u16   version (1)
//     10 u16   flags (bit 0: scene bundle; other bits 0)
//     12 u32   entry count
//     16 u32   table size
//     20 u32   reserved (0)
//     24 u64   data size
//   table (table size bytes)
//     u16 name length, name (UTF-8)
//     per entry: u16 path length, path (UTF-8); u8 kind; u8 codec; u64 offset; u64 stored size;
//                u64 raw size; u64 xxh64 of the raw bytes; u32 metadata length, metadata (JSON)
//   data (data size bytes), entries at their offsets from its start
//   trailer: SHA-256 of every byte before it (32 bytes)
//
// The file is exactly header + table + data + trailer long. A reader reads header and table
// without the data, so every table field is checked against the sizes before it is trusted.
class BundleCodec {
public:
    BundleCodec() = delete;

    static constexpr char kMagic[8] = {'Z', 'T', 'B', 'U', 'N', 'D', 'L', 'E'};
    static constexpr uint16_t kVersion = 1;
    static constexpr uint16_t kFlagScene = 1;
    static constexpr size_t kHeaderSize = 8 + 2 + 2 + 4 + 4 + 4 + 8;
    static constexpr size_t kTrailerSize = 32;
    static constexpr size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8 + 8 + 8 + 4;
    // Caps that keep hostile sizes from turning into huge allocations.
    static constexpr uint32_t kMaxTableSize = 64u << 20;
    static constexpr uint64_t kMaxRawSize = 512ull << 20;
    static constexpr size_t kMaxNameSize = 1024;
    static constexpr size_t kMaxMetadataSize = 1u << 20;

    static void EncodeHeader(const BundleHeader& header, std::vector<uint8_t>& out);
    // nullopt when the bytes are short, the magic or version differ, or a reserved field is set.
    static std::optional<BundleHeader> DecodeHeader(std::span<const uint8_t> bytes);

    static void EncodeTable(const BundleTable& table, std::vector<uint8_t>& out);
    // Decodes and validates a whole table against its header: entry count, paths, kinds,
    // codecs, sizes, ranges inside the data section, metadata as a JSON object, no two
    // entries with one path or one file name, and no byte left over.
    static std::optional<BundleTable> DecodeTable(std::span<const uint8_t> bytes, const BundleHeader& header);

    // The single entry rule shared by the writer and the reader.
    static bool IsValidEntry(const BundleEntry& entry, uint64_t dataSize);
    // Total file size of a header, or nullopt when it would overflow.
    static std::optional<uint64_t> FileSize(const BundleHeader& header);
};

static_assert(BundleCodec::kHeaderSize == 32);
static_assert(BundleCodec::kMinEntrySize == 40);

}  // namespace engine
