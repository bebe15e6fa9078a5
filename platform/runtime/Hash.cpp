/*
 * Wraps OpenSSL digests, HMAC and xxHash as one-shot functions over byte spans, and converts
 * between bytes and hex text. The string_view overloads only reinterpret their text with AsBytes
 * and forward to the span versions. SHA-1, SHA-256 and MD5 all pass through Digest, which takes a
 * process-wide algorithm object and a per-thread context; HMAC and xxHash use neither.
 */
#include "Hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <xxhash.h>

#include <memory>
#include <stdexcept>

namespace runtime {
namespace {

// Each algorithm is fetched from the provider once for the process (an implicit fetch on every call
// costs more than hashing a short path) and never freed, so that threads still hashing while the
// process exits keep a valid one; each thread reuses one context.
const EVP_MD* Fetched(const char* name, const EVP_MD* fallback) {
    const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    // When no provider offers the algorithm, the built-in object is used, so callers do not get
    // null from the fetch.
    return md ? md : fallback;
}

// N is the digest length in bytes and must match md: 20 for SHA-1, 32 for SHA-256, 16 for MD5. A
// mismatch is caught only after hashing, by the len check, so out must be large enough for md's
// digest.
template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, std::span<const uint8_t> data) {
    // Each N has its own instantiation and therefore its own context in each thread. The
    // unique_ptr frees it when the thread ends.
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<uint8_t, N> out{};
    unsigned int len = 0;
    // Initialising resets the context, so nothing from an earlier digest, finished or failed,
    // leaks into this one.
    if (!ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != N)
        throw std::runtime_error("digest failed");
    return out;
}

const EVP_MD* Sha1Md() {
    // Initialisation of a function-local static is thread-safe, so concurrent first callers still
    // cause a single fetch. The other two getters rely on the same rule.
    static const EVP_MD* md = Fetched("SHA1", EVP_sha1());
    return md;
}
const EVP_MD* Sha256Md() {
    static const EVP_MD* md = Fetched("SHA2-256", EVP_sha256());
    return md;
}
const EVP_MD* Md5Md() {
    static const EVP_MD* md = Fetched("MD5", EVP_md5());
    return md;
}

// Returns 0 to 15, or -1 as the mark of a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> d) { return Digest<20>(Sha1Md(), d); }
std::array<uint8_t, 20> Sha1(std::string_view d) { return Sha1(AsBytes(d)); }
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> d) { return Digest<32>(Sha256Md(), d); }
std::array<uint8_t, 32> Sha256(std::string_view d) { return Sha256(AsBytes(d)); }
std::array<uint8_t, 16> Md5(std::span<const uint8_t> d) { return Digest<16>(Md5Md(), d); }
std::array<uint8_t, 16> Md5(std::string_view d) { return Md5(AsBytes(d)); }

std::array<uint8_t, 32> HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    std::array<uint8_t, 32> out{};
    unsigned int len = 0;
    static const uint8_t kEmpty = 0;
    // HMAC() rejects a null key pointer, which an empty span may carry.
    const uint8_t* k = key.empty() ? &kEmpty : key.data();
    // HMAC returns null on failure. The length check confirms that all 32 bytes of out were
    // written.
    if (!HMAC(EVP_sha256(), k, static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len) ||
        len != out.size())
        throw std::runtime_error("HMAC failed");
    return out;
}
std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view data) {
    return HmacSha256(AsBytes(key), AsBytes(data));
}

uint32_t XxHash32(std::span<const uint8_t> d, uint32_t seed) { return XXH32(d.data(), d.size(), seed); }
uint32_t XxHash32(std::string_view d, uint32_t seed) { return XxHash32(AsBytes(d), seed); }
uint64_t XxHash64(std::span<const uint8_t> d, uint64_t seed) { return XXH64(d.data(), d.size(), seed); }
uint64_t XxHash64(std::string_view d, uint64_t seed) { return XxHash64(AsBytes(d), seed); }

std::string ToHex(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        // The high half goes first: 0x3F gives '3' and then 'f'.
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

std::optional<Bytes> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    Bytes out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexValue(hex[i]);
        int lo = HexValue(hex[i + 1]);
        // Must come before the shift, since -1 would otherwise be merged into a byte. For "3F", hi
        // is 3 and lo is 15, giving 3 * 16 + 15 = 63. Empty text gives an empty result, not
        // nullopt.
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

}  // namespace runtime
