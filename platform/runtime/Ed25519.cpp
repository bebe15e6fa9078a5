/*
 * Makes Ed25519 keys, signs and verifies through OpenSSL's EVP interface, and turns keys into text
 * and back. Each operation builds its own key and context objects from raw byte arrays and frees
 * them on return, so calls share no mutable state. Failures while generating, deriving or signing
 * throw, whereas Verify reports them as false. Text decoding goes through To32, which accepts
 * exactly 32 bytes.
 */
#include "Ed25519.h"

#include "Base64.h"
#include "Hash.h"
#include "Utf.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace runtime {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

Pkey FromPrivate(const Ed25519::PrivateKey& key) {
    Pkey p(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    if (!p) throw std::runtime_error("Ed25519 private key rejected");
    return p;
}

// A failed decode and a decoded value of another length both give nullopt, so a short key is
// refused, not padded with zeros.
std::optional<std::array<uint8_t, 32>> To32(const std::optional<Bytes>& b) {
    if (!b || b->size() != 32) return std::nullopt;
    std::array<uint8_t, 32> out{};
    std::copy(b->begin(), b->end(), out.begin());
    return out;
}

}  // namespace

Ed25519::KeyPair Ed25519::GenerateKeyPair() {
    EVP_PKEY* raw = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        throw std::runtime_error("Ed25519 key generation failed");
    Pkey p(raw);
    KeyPair kp;
    // len is the buffer's capacity on the way in and the number of bytes written on the way out,
    // so it is set again before the second export.
    size_t len = kp.privateKey.size();
    if (EVP_PKEY_get_raw_private_key(p.get(), kp.privateKey.data(), &len) != 1 || len != 32)
        throw std::runtime_error("Ed25519 key export failed");
    len = kp.publicKey.size();
    if (EVP_PKEY_get_raw_public_key(p.get(), kp.publicKey.data(), &len) != 1 || len != 32)
        throw std::runtime_error("Ed25519 key export failed");
    return kp;
}

Ed25519::PublicKey Ed25519::PublicKeyOf(const PrivateKey& privateKey) {
    Pkey p = FromPrivate(privateKey);
    PublicKey pub{};
    size_t len = pub.size();
    if (EVP_PKEY_get_raw_public_key(p.get(), pub.data(), &len) != 1 || len != 32)
        throw std::runtime_error("Ed25519 key export failed");
    return pub;
}

Ed25519::Signature Ed25519::Sign(const PrivateKey& privateKey, std::span<const uint8_t> data) {
    Pkey p = FromPrivate(privateKey);
    MdCtx ctx(EVP_MD_CTX_new());
    Signature sig{};
    size_t len = sig.size();
    static const uint8_t kEmpty = 0;
    // An empty span may carry a null pointer, so a real address is passed with length zero.
    const uint8_t* d = data.empty() ? &kEmpty : data.data();
    // The digest argument is null because Ed25519 hashes the message itself; OpenSSL therefore
    // takes the whole message in one EVP_DigestSign call, not in updates.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, p.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &len, d, data.size()) != 1 || len != sig.size())
        throw std::runtime_error("Ed25519 signing failed");
    return sig;
}

bool Ed25519::Verify(const PublicKey& publicKey, std::span<const uint8_t> data, std::span<const uint8_t> signature) {
    if (signature.size() != 64) return false;
    Pkey p(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    if (!p) return false;
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, p.get()) != 1) return false;
    static const uint8_t kEmpty = 0;
    const uint8_t* d = data.empty() ? &kEmpty : data.data();
    // EVP_DigestVerify can return 0 or a negative value on failure, so only exactly 1 counts as a
    // match.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), d, data.size()) == 1;
}

std::string Ed25519::KeyToHex(const std::array<uint8_t, 32>& key) { return ToHex(key); }
std::string Ed25519::KeyToBase64(const std::array<uint8_t, 32>& key) { return Base64::Encode(key); }
std::optional<std::array<uint8_t, 32>> Ed25519::KeyFromHex(std::string_view text) { return To32(FromHex(text)); }
std::optional<std::array<uint8_t, 32>> Ed25519::KeyFromBase64(std::string_view text) {
    return To32(Base64::Decode(text));
}

std::optional<std::array<uint8_t, 32>> Ed25519::KeyFromText(std::string_view text) {
    const std::string t = Trim(text);
    // 32 bytes are 64 hex digits, or 44 Base64 characters with one '=' of padding. 33 bytes also
    // make 44 characters, and To32 turns those away.
    if (t.size() == 64) return KeyFromHex(t);
    if (t.size() == 44) return KeyFromBase64(t);
    return std::nullopt;
}

}  // namespace runtime
