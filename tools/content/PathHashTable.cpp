/*
 * Holds path hashes and content hashes in an ordered map and converts them to and from packed
 * records and hex text. The map order makes Encode give the same bytes whatever the order of
 * insertion, and Decode rebuilds a table through the same Set that SetHex uses.
 */
#include "PathHashTable.h"

#include "Hash.h"

#include <algorithm>

namespace content {

bool PathHashTable::SetHex(std::string_view key, std::string_view value) {
    auto k = runtime::FromHex(key);
    auto v = runtime::FromHex(value);
    // The sizes are checked before the copies below, which write into fixed arrays of 5 and 10
    // bytes.
    if (!k || !v || k->size() != kKeySize || v->size() != kValueSize) return false;
    Key kk{};
    Value vv{};
    std::copy(k->begin(), k->end(), kk.begin());
    std::copy(v->begin(), v->end(), vv.begin());
    Set(kk, vv);
    return true;
}

std::optional<PathHashTable::Value> PathHashTable::Get(const Key& key) const {
    auto it = records_.find(key);
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

std::vector<uint8_t> PathHashTable::Encode() const {
    std::vector<uint8_t> out;
    out.reserve(records_.size() * kRecordSize);
    for (const auto& [k, v] : records_) {
        out.insert(out.end(), k.begin(), k.end());
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

std::optional<PathHashTable> PathHashTable::Decode(std::span<const uint8_t> bytes) {
    // Empty input passes and gives an empty table; 31 bytes fail because 31 % 15 is 1.
    if (bytes.size() % kRecordSize != 0) return std::nullopt;
    PathHashTable t;
    for (size_t off = 0; off < bytes.size(); off += kRecordSize) {
        Key k{};
        Value v{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(off), kKeySize, k.begin());
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(off + kKeySize), kValueSize, v.begin());
        t.Set(k, v);
    }
    return t;
}

std::map<std::string, std::string> PathHashTable::ToHexMap() const {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : records_) out.emplace(runtime::ToHex(k), runtime::ToHex(v));
    return out;
}

PathHashTable PathHashTable::DiffAgainst(const PathHashTable& base) const {
    PathHashTable out;
    for (const auto& [k, v] : records_) {
        auto old = base.Get(k);
        // Only this table's keys are visited, so a key found only in the base leaves no trace in
        // the diff.
        if (!old || *old != v) out.Set(k, v);
    }
    return out;
}

}  // namespace content
