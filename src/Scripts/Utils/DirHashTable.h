#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "Routine.h"

namespace zantrel {

// Path hash (10 lower-case hex digits, of a relative file or folder path) -> content hash
// (20 lower-case hex digits): the merged path-hash table of the launch screen and the asset layer.
using DirHashMap = std::map<std::string, std::string>;

// The CDN's path-hash tables: 15-byte records without a header (5-byte path hash, 10-byte content
// hash), read into a DirHashMap, later records and later tables replacing earlier entries.
// A table is accepted only with a valid Ed25519 signature ("<table url>.sig", the raw 64 bytes)
// under the content public key of AssetSettings. Main thread only.
class DirHashTable {
public:
    enum class Kind { Base, Diff };

    static constexpr size_t kRecordBytes = 15;
    static constexpr int kRequestTimeout = 10;  // seconds, per request

    DirHashTable() = delete;

    // Merges the records of body into map. False (map untouched) when the length is not a multiple
    // of 15. An empty body merges nothing and is valid.
    static bool Merge(std::span<const uint8_t> body, DirHashMap& map);

    // Fetches the table at url and its signature, checks it and merges it into *map; then
    // onComplete(ok) on a later frame. Failures (request error, bad or missing signature, bad
    // length, an empty base table) log and give false; the caller retries.
    static engine::Routine GetServerAB(std::string url, Kind kind, std::shared_ptr<DirHashMap> map,
                                       std::function<void(bool)> onComplete);
};

}  // namespace zantrel
