#pragma once

#include "NativeKeyStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>

namespace android {

// The key store of this platform: each alias's random 256-bit key lives in the encrypted
// key-value store of <persistent data>/NativeSdk (whose master key file has mode 0600).
class LinuxKeyStore final : public NativeKeyStore {
public:
    LinuxKeyStore();
    explicit LinuxKeyStore(std::filesystem::path folder);

    std::string Seal(const std::string& alias, const std::string& plain) override;
    std::optional<std::string> Open(const std::string& alias, const std::string& sealed) override;

private:
    std::array<std::uint8_t, 32> KeyFor(const std::string& alias);

    std::filesystem::path folder_;
    std::mutex mutex_;
};

}  // namespace android
