#pragma once

#include "Ed25519.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace content {

// The Ed25519 key pair that signs the path-hash tables, kept as two text files in a key folder:
// content.key (the 32-byte private seed as 64 hex digits, mode 0600) and content.pub (the public
// key as 64 hex digits; it goes into the channel settings). A table's signature is the raw 64
// bytes in "<table>.sig" beside it.
class ContentSigner {
public:
    static constexpr const char* kPrivateKeyFile = "content.key";
    static constexpr const char* kPublicKeyFile = "content.pub";

    // Writes a new pair unless one exists (force replaces it). Returns true when it wrote one.
    // Throws ContentError when the folder cannot be written.
    static bool GenerateKeyPair(const std::filesystem::path& keyDir, bool force = false);
    // Throws ContentError when the private key is missing or malformed, or content.pub (when
    // present) does not belong to it.
    static ContentSigner Load(const std::filesystem::path& keyDir);

    const runtime::Ed25519::PublicKey& publicKey() const { return keys_.publicKey; }
    std::string publicKeyHex() const;
    runtime::Ed25519::Signature Sign(std::span<const uint8_t> data) const;
    static bool Verify(const runtime::Ed25519::PublicKey& key, std::span<const uint8_t> data,
                       std::span<const uint8_t> signature);

private:
    explicit ContentSigner(runtime::Ed25519::KeyPair keys) : keys_(keys) {}
    runtime::Ed25519::KeyPair keys_;
};

}  // namespace content
