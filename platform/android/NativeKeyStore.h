#pragma once

#include "NativeObject.h"

#include <optional>
#include <string>

namespace android {

// The platform's key store: AES-256-GCM under a key the platform keeps for the application,
// one key per alias, never handed out. Sealed bytes are nonce (12) | ciphertext | tag (16).
// Platform failures throw std::runtime_error. Thread-safe.
class NativeKeyStore : public NativeObject {
public:
    static constexpr const char* kClassName = "NativeKeyStore";

    virtual std::string Seal(const std::string& alias, const std::string& plain) = 0;
    // None when the bytes were not sealed under this alias's key or were changed.
    virtual std::optional<std::string> Open(const std::string& alias, const std::string& sealed) = 0;
};

}  // namespace android
