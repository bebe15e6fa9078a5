#pragma once

#include "LinuxAccountWrapper.h"
#include "NativePhoneAuth.h"
#include "NativeLooper.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace android {

// The carrier one-tap kit on this machine: AccelerateLoginPage answers the scripted outcome
// (LinuxAccountScript: {"code":"600000","msg":...,"token":"onetap:<phone>"} unless the accounts
// file scripts another code) on the kit's own thread. Calls are recorded. Thread-safe.
class LinuxPhoneAuth final : public NativePhoneAuth {
public:
    LinuxPhoneAuth();
    explicit LinuxPhoneAuth(LinuxAccountScript script);
    ~LinuxPhoneAuth() override;

    void AccelerateLoginPage(const std::string& urlsJson, std::shared_ptr<NativeCallback> callback) override;
    void QuitLoginPage() override;

    std::vector<std::string> methods() const;
    void WhenIdle(std::function<void()> done);

private:
    const LinuxAccountScript script_;
    mutable std::mutex mutex_;
    std::vector<std::string> methods_;
    NativeLooper looper_;  // last
};

// Registers "NativeAccountWrapper" and "NativePhoneAuth".
void RegisterAccountClasses(class NativeClassFactory& factory);

}  // namespace android
