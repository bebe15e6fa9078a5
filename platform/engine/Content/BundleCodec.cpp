/*
 * Translates bundle headers and tables to and from bytes, and refuses malformed ones. A reader
 * decodes the header first, because its sizes bound the table and its entry count drives the table
 * loop. DecodeTable then passes each row through IsValidEntry and finally compares names across
 * rows. Encoding does no validation of its own, so callers must hand it values that fit their
 * fields.
 */
#include "Content/BundleCodec.h"

#include "Content/AssetPath.h"
#include "Content/LittleEndianReader.h"
#include "Content/LittleEndianWriter.h"
#include "JsonUtil.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace engine {

void BundleCodec::EncodeHeader(const BundleHeader& h, std::vector<uint8_t>& out) {
    LittleEndianWriter w(out);
    w.Bytes(std::string_view(kMagic, sizeof kMagic));
    w.U16(h.version);
    w.U16(h.flags);
    w.U32(h.entryCount);
    w.U32(h.tableSize);
    w.U32(0);
    w.U64(h.dataSize);
}

std::optional<BundleHeader> BundleCodec::DecodeHeader(std::span<const uint8_t> bytes) {
    LittleEndianReader r(bytes);
    const auto magic = r.Bytes(sizeof kMagic);
    BundleHeader h;
    h.version = r.U16();
    h.flags = r.U16();
    h.entryCount = r.U32();
    h.tableSize = r.U32();
    const uint32_t reserved = r.U32();
    h.dataSize = r.U64();
    // One Failed() test covers all the reads above, before any field is used.
    if (r.Failed() || !std::equal(magic.begin(), magic.end(), reinterpret_cast<const uint8_t*>(kMagic)))
        return std::nullopt;
    if (h.version != kVersion || (h.flags & ~kFlagScene) != 0 || reserved != 0) return std::nullopt;
    // Bounds the count by what the table could hold, at 40 bytes per entry at least: a 400-byte
    // table allows 10. DecodeTable reserves memory by this count.
    if (h.tableSize > kMaxTableSize || h.entryCount > h.tableSize / kMinEntrySize) return std::nullopt;
    if (!FileSize(h)) return std::nullopt;
    return h;
}

std::optional<uint64_t> BundleCodec::FileSize(const BundleHeader& h) {
    const uint64_t fixed = kHeaderSize + kTrailerSize + static_cast<uint64_t>(h.tableSize);
    // Compared by subtraction because the sum itself could wrap. With a table of 100 and data of
    // 1000 bytes the result is 32 + 32 + 100 + 1000 = 1164.
    if (h.dataSize > UINT64_MAX - fixed) return std::nullopt;
    return fixed + h.dataSize;
}

bool BundleCodec::IsValidEntry(const BundleEntry& e, uint64_t dataSize) {
    if (!AssetPath::IsValid(e.path)) return false;
    // The kind was cast from a raw byte and may match no enumerator; such values end in default.
    switch (e.kind) {
        case AssetKind::Text:
        case AssetKind::Template:
        case AssetKind::Data:
        case AssetKind::Scene:
            break;
        default:
            return false;
    }
    switch (e.codec) {
        case EntryCodec::Stored:
            if (e.storedSize != e.rawSize) return false;
            break;
        // For a raw size of 1,000,000 the quotient is 968, so at least 967 stored bytes are
        // required.
        case EntryCodec::Deflate:
            // Deflate cannot expand beyond about 1032:1; a larger claim is a bomb, not data.
            if (e.rawSize / 1032 > e.storedSize + 1) return false;
            break;
        default:
            return false;
    }
    if (e.rawSize > kMaxRawSize) return false;
    // The offset is tested first so that the subtraction cannot wrap. With 100 data bytes and
    // offset 90, a stored size of 20 exceeds the 10 left and is refused.
    if (e.offset > dataSize || e.storedSize > dataSize - e.offset) return false;
    if (e.metadata.size() > kMaxMetadataSize) return false;
    if (!e.metadata.empty()) {
        const auto meta = runtime::ParseJson(e.metadata);
        if (!meta || !meta->is_object()) return false;
    }
    return true;
}

// Lengths are narrowed to their fields without a check. Paths and metadata that pass IsValidEntry
// fit; the name's length is up to the caller.
void BundleCodec::EncodeTable(const BundleTable& t, std::vector<uint8_t>& out) {
    LittleEndianWriter w(out);
    w.U16(static_cast<uint16_t>(t.name.size()));
    w.Bytes(t.name);
    for (const BundleEntry& e : t.entries) {
        w.U16(static_cast<uint16_t>(e.path.size()));
        w.Bytes(e.path);
        w.U8(static_cast<uint8_t>(e.kind));
        w.U8(static_cast<uint8_t>(e.codec));
        w.U64(e.offset);
        w.U64(e.storedSize);
        w.U64(e.rawSize);
        w.U64(e.xxh64);
        w.U32(static_cast<uint32_t>(e.metadata.size()));
        w.Bytes(e.metadata);
    }
}

std::optional<BundleTable> BundleCodec::DecodeTable(std::span<const uint8_t> bytes, const BundleHeader& h) {
    if (bytes.size() != h.tableSize) return std::nullopt;
    LittleEndianReader r(bytes);
    BundleTable t;
    t.name = r.String(r.U16());
    if (r.Failed() || t.name.empty() || t.name.size() > kMaxNameSize || !AssetPath::IsValidUtf8(t.name) ||
        t.name.find('\0') != std::string::npos)
        return std::nullopt;
    t.entries.reserve(h.entryCount);
    std::unordered_set<std::string_view> paths;
    std::unordered_set<std::string_view> fileNames;
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        BundleEntry e;
        e.path = r.String(r.U16());
        e.kind = static_cast<AssetKind>(r.U8());
        e.codec = static_cast<EntryCodec>(r.U8());
        e.offset = r.U64();
        e.storedSize = r.U64();
        e.rawSize = r.U64();
        e.xxh64 = r.U64();
        const uint32_t metaSize = r.U32();
        // The length is compared with what is left before the string is read, so a false one is
        // refused without asking for that much memory.
        if (r.Failed() || metaSize > r.Remaining()) return std::nullopt;
        e.metadata = r.String(metaSize);
        if (r.Failed() || !IsValidEntry(e, h.dataSize)) return std::nullopt;
        t.entries.push_back(std::move(e));
    }
    // Leftover bytes mean that the entry count and the table size disagree.
    if (r.Failed() || r.Remaining() != 0) return std::nullopt;
    // Views into the entries are stable now that the vector no longer grows.
    for (const BundleEntry& e : t.entries) {
        // File names must be unique across folders, so "A/x.txt" and "B/x.txt" cannot share a
        // bundle and a lookup by file name has one answer. Stems may repeat.
        if (!paths.insert(e.path).second || !fileNames.insert(AssetPath::FileName(e.path)).second) return std::nullopt;
    }
    return t;
}

}  // namespace engine
