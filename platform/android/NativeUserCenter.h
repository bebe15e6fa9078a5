#pragma once

#include "NativeObject.h"

#include <cstdint>
#include <string>

namespace android {

// The kit's user-centre handler interface: the system implements it and hands it to
// NativeAccountWrapper::OpenUserCenter. The kit calls it from its own thread; answers to the calls
// with a callback id come back through NativeUserCenterNotifier.
class NativeUserCenter {
public:
    virtual ~NativeUserCenter() = default;
    virtual std::string GetUrl() = 0;
    virtual std::string GetCurrentTokenValue() = 0;
    virtual std::string GetWebConfig() = 0;
    virtual void SwitchAccount(const std::string& callbackId, const std::string& id) = 0;
    virtual void SwitchOtherAccount() = 0;
    virtual void DeleteLoginRecord(const std::string& id) = 0;
    virtual void Logout() = 0;
    virtual void BindProviderAccount(const std::string& callbackId, const std::string& providerName) = 0;
    virtual void UpdateUserProfile(const std::string& callbackId) = 0;
    virtual void UnBind(const std::string& callbackId, const std::string& providerId) = 0;
    virtual void AccountDidDeregister() = 0;
};

// The kit's answer channel for the user-centre page: one answer per callback id. Thread-safe.
class NativeUserCenterNotifier : public NativeObject {
public:
    static constexpr const char* kClassName = "NativeUserCenterNotifier";
    static constexpr const char* kOpenMessage = "kUserCenterOpenMessage";
    static constexpr const char* kCloseMessage = "kUserCenterCloseMessage";

    virtual void onSuccess(const std::string& callbackId, const std::string& data) = 0;
    virtual void onFailure(const std::string& callbackId, std::int32_t code, const std::string& message) = 0;
};

}  // namespace android
