#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace zantrel {

// Path hashes and the general hash helpers of the asset layer.
// Every function may be called from any thread: the path-hash memo is guarded.
class HashUtil {
public:
    HashUtil() = delete;

    // Path hash: the first 10 lower-case hex digits of the SHA-1 of the path's UTF-8 bytes,
    // after every '\' became '/'. Empty input gives empty text. Memoised for the process.
    static std::string GetSHA1HashForDic(std::string_view input);
    // The same without the memo.
    static std::string ComputeSHA1Hash(std::string_view input);
    // Lower-case hex SHA-1 of the rest of the stream, cut to hashLen digits when longer
    // (a negative hashLen keeps all 40).
    static std::string ComputeSHA1Hash(std::istream& stream, int hashLen);
    // An input path memoised by GetSHA1HashForDic whose path hash is hashedName (the first
    // one memoised when several share it), or nullopt.
    static std::optional<std::string> GetNameToHash(std::string_view hashedName);

    // xxHash of the string's UTF-16 code units in little-endian order.
    static uint32_t ComputeHash32(std::string_view str, uint32_t seed);
    static uint64_t ComputeHash64(std::string_view str, uint64_t seed);
    // xxHash of the rest of the stream's bytes, read in blocks of bufferSize (a block size
    // below 1 reads in blocks of 4096).
    static uint32_t ComputeHash32(std::istream& stream, int bufferSize, uint32_t seed);
    static uint64_t ComputeHash64(std::istream& stream, int bufferSize, uint64_t seed);

    // Base64 of the SHA-256 of the string's UTF-8 bytes.
    static std::string ComputeSHA256Hash(std::string_view str);

    // Empties the path-hash memo (tests only).
    static void ResetForTests();
};

}  // namespace zantrel
