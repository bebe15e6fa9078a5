#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The CDN's path-hash table: 15-byte records without a header, each a 5-byte path hash (the
// first 5 bytes of the SHA-1 of a relative file or directory path) followed by the 10-byte
// content hash of that file or directory. Records are written sorted by path hash.
class PathHashTable {
public:
    static constexpr size_t kKeySize = 5;
    static constexpr size_t kValueSize = 10;
    static constexpr size_t kRecordSize = kKeySize + kValueSize;
    static_assert(kRecordSize == 15);

    using Key = std::array<uint8_t, kKeySize>;
    using Value = std::array<uint8_t, kValueSize>;

    // Replaces the value of an existing key.
    void Set(const Key& key, const Value& value) { records_[key] = value; }
    // From the hex forms (10 and 20 digits); false when malformed.
    bool SetHex(std::string_view key, std::string_view value);
    std::optional<Value> Get(const Key& key) const;
    size_t size() const { return records_.size(); }
    const std::map<Key, Value>& records() const { return records_; }

    std::vector<uint8_t> Encode() const;
    // nullopt when the length is not a multiple of 15; a later record replaces an earlier one.
    static std::optional<PathHashTable> Decode(std::span<const uint8_t> bytes);
    // Path hash (10 hex digits) -> content hash (20 hex digits), as the client holds the table.
    std::map<std::string, std::string> ToHexMap() const;
    // The records of this table that `base` lacks or holds with another value.
    PathHashTable DiffAgainst(const PathHashTable& base) const;

private:
    std::map<Key, Value> records_;
};

}  // namespace content
