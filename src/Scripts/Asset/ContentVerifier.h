#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zantrel {

// Checks of downloaded and cached content against the merged path-hash table, and of the tables
// against their signatures. A file's content hash is the first 10 bytes of the SHA-256 of its
// bytes (20 hex digits). Main thread only (reads the table of LocalAssetCache).
class ContentVerifier {
public:
    ContentVerifier() = delete;

    static std::string ContentHash(std::span<const uint8_t> bytes);

    // The bundles that carry code: the AOT and hot assembly bundles and the DLL manifest's bundle.
    static bool IsCodeBundle(std::string_view bundleName);

    // Empty when the downloaded file may be saved and used, else why not: a file the table lists by
    // its own path hash must have that content hash; a code bundle must be listed by its own path
    // hash (a folder entry cannot vouch for it).
    // hashMatched, when given, says whether the bytes were compared with a listed content hash
    // (and matched).
    static std::string CheckDownload(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                                     bool* hashMatched = nullptr);
    // Empty when a cached code bundle matches its own table entry, else why not.
    static std::string CheckCachedCodeBundle(std::string_view name, std::span<const uint8_t> bytes);

    // Whether the cached copy of folder/name may be trusted: its bytes match the table's entry for
    // the file itself (a file listed only by its folder cannot be checked and passes). Each file is
    // read once per table (a start); a damaged or unreadable one is logged and dropped with its
    // local-manifest entry (LocalAssetCache::DropCached), so it is fetched again.
    static bool CheckCachedFile(std::string_view folder, std::string_view name);
    // The same for bytes already read; drops the file when they do not match.
    static bool CheckCachedBytes(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes);
    static void ResetForTests();

    // The table's raw 64-byte Ed25519 signature under AssetSettings' content key; false without a key.
    static bool VerifyTableSignature(std::span<const uint8_t> table, std::span<const uint8_t> signature);
};

}  // namespace zantrel
