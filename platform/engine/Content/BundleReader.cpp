/*
 * Opens a bundle from a file or a memory image, finds entries by name and returns their decoded
 * bytes. Both ways of opening check the header, compare the total size, decode the table and then
 * build the name maps in Index. A file stays open and its entries are read on demand, while an
 * image is kept whole. Opening a file does not compute the trailer's hash; damage to an entry
 * shows up in Read, which compares the entry's own hash.
 */
#include "Content/BundleReader.h"

#include "Content/AssetPath.h"
#include "Hash.h"

#include <zlib.h>

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> stored, uint64_t rawSize) {
    std::vector<uint8_t> out(static_cast<size_t>(rawSize));
    // Goes in as the room available and comes out as the bytes written. A stream that ends early
    // still returns Z_OK, so the size is compared afterwards as well.
    uLongf size = static_cast<uLongf>(rawSize);
    // zlib wants a non-null destination even for an empty result.
    uint8_t dummy = 0;
    const int rc =
        uncompress(out.empty() ? &dummy : out.data(), &size, stored.data(), static_cast<uLong>(stored.size()));
    if (rc != Z_OK || size != rawSize) return std::nullopt;
    return out;
}

}  // namespace

std::unique_ptr<BundleReader> BundleReader::OpenFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    std::unique_ptr<BundleReader> r(new BundleReader());
    r->file_.open(path, std::ios::binary);
    if (!r->file_) return nullptr;
    std::vector<uint8_t> head(BundleCodec::kHeaderSize);
    if (!r->file_.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return nullptr;
    const auto header = BundleCodec::DecodeHeader(head);
    // Catches a truncated or extended file before memory for the table is allocated.
    if (!header || BundleCodec::FileSize(*header) != fileSize) return nullptr;
    std::vector<uint8_t> table(header->tableSize);
    if (!r->file_.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size())))
        return nullptr;
    auto decoded = BundleCodec::DecodeTable(table, *header);
    if (!decoded) return nullptr;
    r->header_ = *header;
    r->table_ = std::move(*decoded);
    // Entry offsets count from here. With a 100-byte table the data starts at 132, and an entry at
    // offset 10 lies at byte 142 of the file.
    r->dataStart_ = BundleCodec::kHeaderSize + header->tableSize;
    if (!r->Index()) return nullptr;
    return r;
}

std::unique_ptr<BundleReader> BundleReader::OpenMemory(std::vector<uint8_t> bytes, bool checkTrailer) {
    // Also keeps the subtraction two lines below from wrapping on a short image.
    if (bytes.size() < BundleCodec::kHeaderSize + BundleCodec::kTrailerSize) return nullptr;
    const std::span<const uint8_t> all(bytes);
    const auto body = all.first(bytes.size() - BundleCodec::kTrailerSize);
    const auto trailer = all.last(BundleCodec::kTrailerSize);
    if (checkTrailer) {
        const auto digest = runtime::Sha256(body);
        if (!std::equal(digest.begin(), digest.end(), trailer.begin())) return nullptr;
    }
    const auto header = BundleCodec::DecodeHeader(all.first(BundleCodec::kHeaderSize));
    if (!header || BundleCodec::FileSize(*header) != bytes.size()) return nullptr;
    auto decoded = BundleCodec::DecodeTable(all.subspan(BundleCodec::kHeaderSize, header->tableSize), *header);
    if (!decoded) return nullptr;
    std::unique_ptr<BundleReader> r(new BundleReader());
    r->header_ = *header;
    r->table_ = std::move(*decoded);
    r->dataStart_ = BundleCodec::kHeaderSize + header->tableSize;
    // Moved last, because the spans above look into bytes.
    r->image_ = std::move(bytes);
    if (!r->Index()) return nullptr;
    return r;
}

// try_emplace keeps the first entry for a stem: with "a/Main.prefab" ahead of "b/Main.json",
// "Main" means the former. The latter is still reachable by file name or path.
bool BundleReader::Index() {
    for (size_t i = 0; i < table_.entries.size(); ++i) {
        const std::string& p = table_.entries[i].path;
        byPath_.emplace(p, i);
        byFileName_.emplace(AssetPath::FileName(p), i);
        byStem_.try_emplace(AssetPath::Stem(p), i);
    }
    return byPath_.size() == table_.entries.size();
}

// The most specific name wins: an entry whose whole path is "Main" is preferred to
// "x/Main.prefab", which matches by stem alone.
std::optional<size_t> BundleReader::Find(std::string_view name) const {
    if (auto it = byPath_.find(name); it != byPath_.end()) return it->second;
    if (auto it = byFileName_.find(name); it != byFileName_.end()) return it->second;
    if (auto it = byStem_.find(name); it != byStem_.end()) return it->second;
    return std::nullopt;
}

// An open file stream selects file mode; otherwise the image is used. No range check is needed
// here, since DecodeTable accepted only entries that lie inside the data section.
std::optional<std::vector<uint8_t>> BundleReader::ReadStored(const BundleEntry& e) const {
    if (!file_.is_open()) {
        const auto begin = image_.begin() + static_cast<std::ptrdiff_t>(dataStart_ + e.offset);
        return std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(e.storedSize));
    }
    // Seek and read share one stream position, so the lock must cover both, or two readers would
    // get each other's bytes.
    std::lock_guard lock(fileMutex_);
    std::vector<uint8_t> out(static_cast<size_t>(e.storedSize));
    // Resets the error state an earlier short read may have left, which would make the next read
    // fail too.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(dataStart_ + e.offset));
    if (!file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> BundleReader::Read(size_t index) const {
    if (index >= table_.entries.size()) return std::nullopt;
    const BundleEntry& e = table_.entries[index];
    auto stored = ReadStored(e);
    if (!stored) return std::nullopt;
    std::optional<std::vector<uint8_t>> raw;
    if (e.codec == EntryCodec::Deflate)
        raw = Inflate(*stored, e.rawSize);
    else
        raw = std::move(stored);
    // The hash covers the decoded bytes, so it is compared after inflating and detects damage
    // under either codec.
    if (!raw || raw->size() != e.rawSize || runtime::XxHash64(*raw) != e.xxh64) return std::nullopt;
    return raw;
}

}  // namespace engine
