#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runtime {

// Ed25519 signatures (RFC 8032) over raw 32-byte keys. The private key is the 32-byte seed.
// Thread-safe; failures of the crypto library throw std::runtime_error, a bad key given to
// Verify just fails verification.
class Ed25519 {
public:
    using PublicKey = std::array<uint8_t, 32>;
    using PrivateKey = std::array<uint8_t, 32>;
    using Signature = std::array<uint8_t, 64>;

    struct KeyPair {
        PublicKey publicKey{};
        PrivateKey privateKey{};
    };

    static KeyPair GenerateKeyPair();
    static PublicKey PublicKeyOf(const PrivateKey& privateKey);
    static Signature Sign(const PrivateKey& privateKey, std::span<const uint8_t> data);
    // False for a signature of the wrong length, a malformed key or a mismatch.
    static bool Verify(const PublicKey& publicKey, std::span<const uint8_t> data, std::span<const uint8_t> signature);

    // Keys as text: lower-case hex (64 digits) or standard Base64 (44 characters).
    static std::string KeyToHex(const std::array<uint8_t, 32>& key);
    static std::string KeyToBase64(const std::array<uint8_t, 32>& key);
    static std::optional<std::array<uint8_t, 32>> KeyFromHex(std::string_view text);
    static std::optional<std::array<uint8_t, 32>> KeyFromBase64(std::string_view text);
    // Either form, told apart by length; surrounding white space is ignored.
    static std::optional<std::array<uint8_t, 32>> KeyFromText(std::string_view text);
};

}  // namespace runtime
