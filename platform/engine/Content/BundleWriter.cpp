/*
 * Builds a bundle image in two phases. Add checks each asset, hashes it, compresses it if that
 * pays, and queues it with its table record. Finish then lays the queued payloads end to end
 * behind a header and table, and closes the image with a SHA-256 digest. Because Finish is const
 * and works on copies of the records, it can be called again, or followed by more adds.
 */
#include "Content/BundleWriter.h"

#include "Content/AssetPath.h"
#include "Content/BundleCodec.h"
#include "Hash.h"

#include <zlib.h>

#include <stdexcept>

namespace engine {
namespace {

// Small or incompressible entries stay stored: inflating them would cost more than it saves.
constexpr size_t kMinCompressSize = 128;

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    // compressBound gives the worst-case output size, so the buffer can't be too small; compress2
    // then overwrites size with the real length. An empty result means failure, which makes Add
    // keep the raw bytes.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(size);
    return out;
}

}  // namespace

BundleWriter::BundleWriter(std::string name, Compression compression)
    : name_(std::move(name)), compression_(compression) {
    if (name_.empty() || name_.size() > BundleCodec::kMaxNameSize || !AssetPath::IsValidUtf8(name_) ||
        name_.find('\0') != std::string::npos)
        throw std::invalid_argument("invalid bundle name '" + name_ + "'");
}

void BundleWriter::Add(const std::string& path, AssetKind kind, std::vector<uint8_t> raw, const std::string& metadata) {
    if (!AssetPath::IsValid(path)) throw std::invalid_argument("invalid asset path '" + path + "'");
    for (const Pending& p : entries_) {
        if (p.entry.path == path) throw std::invalid_argument("bundle " + name_ + " already holds " + path);
        if (AssetPath::FileName(p.entry.path) == AssetPath::FileName(path))
            throw std::invalid_argument("bundle " + name_ + ": " + p.entry.path + " and " + path +
                                        " have the same file name");
    }
    Pending p;
    p.entry.path = path;
    p.entry.kind = kind;
    // Size and hash describe the uncompressed bytes, so both are taken before raw can be moved
    // away below.
    p.entry.rawSize = raw.size();
    p.entry.xxh64 = runtime::XxHash64(raw);
    p.entry.metadata = metadata;
    if (compression_ == Compression::Auto && raw.size() >= kMinCompressSize) {
        auto packed = Deflate(raw);
        // The packed form must win by more than an eighth of its own size. For 900 raw bytes, 800
        // packed gives 800 + 100 = 900 and is rejected, while 799 gives 799 + 99 = 898 and is
        // kept.
        if (!packed.empty() && packed.size() + packed.size() / 8 < raw.size()) {
            p.entry.codec = EntryCodec::Deflate;
            p.stored = std::move(packed);
        }
    }
    if (p.entry.codec == EntryCodec::Stored) p.stored = std::move(raw);
    p.entry.storedSize = p.stored.size();
    // Offsets are assigned in Finish(); check everything else against an unbounded data section.
    if (!BundleCodec::IsValidEntry(p.entry, UINT64_MAX))
        throw std::invalid_argument("bundle " + name_ + ": entry " + path + " is not storable");
    entries_.push_back(std::move(p));
}

std::vector<uint8_t> BundleWriter::Finish() const {
    BundleTable table;
    table.name = name_;
    uint64_t offset = 0;
    for (const Pending& p : entries_) {
        BundleEntry e = p.entry;
        // Offsets count from the start of the data section, not of the image: payloads of 100 and
        // 50 bytes get offsets 0 and 100, and dataSize becomes 150.
        e.offset = offset;
        offset += e.storedSize;
        table.entries.push_back(std::move(e));
    }
    std::vector<uint8_t> tableBytes;
    BundleCodec::EncodeTable(table, tableBytes);
    if (tableBytes.size() > BundleCodec::kMaxTableSize) throw std::length_error("bundle table too large");

    BundleHeader header;
    header.version = BundleCodec::kVersion;
    header.flags = scene_ ? BundleCodec::kFlagScene : 0;
    header.entryCount = static_cast<uint32_t>(entries_.size());
    header.tableSize = static_cast<uint32_t>(tableBytes.size());
    header.dataSize = offset;

    std::vector<uint8_t> out;
    out.reserve(BundleCodec::kHeaderSize + tableBytes.size() + offset + BundleCodec::kTrailerSize);
    BundleCodec::EncodeHeader(header, out);
    out.insert(out.end(), tableBytes.begin(), tableBytes.end());
    // Payloads must follow in the same order as the offset loop above, or the table would point at
    // the wrong bytes.
    for (const Pending& p : entries_) out.insert(out.end(), p.stored.begin(), p.stored.end());
    // The digest covers header, table and data, so it is computed before its own bytes are
    // appended.
    const auto digest = runtime::Sha256(out);
    out.insert(out.end(), digest.begin(), digest.end());
    return out;
}

}  // namespace engine
