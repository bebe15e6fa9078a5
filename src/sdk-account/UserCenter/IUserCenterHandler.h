/*
 * Sets out the requests the user centre page can make and the pair of functions that carries a
 * result back. Requests with a callback id answer through Success or Error, which may come after
 * the call has returned; the other requests give no result.
 */
#pragma once

#include "Network/ServiceError.h"

#include <functional>
#include <string>

namespace zantrel {

// The result of one page request, by its callback id.
class NativeResultCallable {
public:
    // Either function may be left empty, and the matching result is then dropped.
    std::function<void(const std::string& callbackId)> OnSuccessAction;
    std::function<void(const std::string& callbackId, const ServiceError& error)> OnErrorAction;

    // Const, so that a copy captured in a lambda that is not mutable can still be called.
    void Success(const std::string& callbackId) const {
        if (OnSuccessAction) OnSuccessAction(callbackId);
    }
    void Error(const std::string& callbackId, const ServiceError& error) const {
        if (OnErrorAction) OnErrorAction(callbackId, error);
    }
};

// What the page calls. Main thread.
class IUserCenterHandler {
public:
    virtual ~IUserCenterHandler() = default;
    virtual std::string GetUrl() = 0;
    virtual std::string GetCurrentTokenValue() = 0;
    virtual std::string GetWebConfig() = 0;
    // The callable comes by value, so an implementation can keep it until the account call ends.
    virtual void SwitchAccount(const std::string& callbackId, const std::string& id, NativeResultCallable callable) = 0;
    virtual void SwitchOtherAccount() = 0;
    virtual void DeleteLoginRecord(const std::string& id) = 0;
    virtual void Logout() = 0;
    virtual void BindProviderAccount(const std::string& callbackId, const std::string& providerName,
                                     NativeResultCallable callable) = 0;
    virtual void UpdateUserProfile(const std::string& callbackId, NativeResultCallable callable) = 0;
    virtual void UnBind(const std::string& callbackId, const std::string& providerId,
                        NativeResultCallable callable) = 0;
    virtual void AccountDidDeregister() = 0;
};

}  // namespace zantrel
