#pragma once

#include "NativeUserCenter.h"
#include "UserCenter/CommonUserCenterHandlerImpl.h"

#include <memory>
#include <mutex>
#include <string>

namespace zantrel {

// The kit's answer channel: its notifier object (none when the platform has no such class, and
// then the answers are dropped). Any thread.
class AndroidCallbackManager {
public:
    AndroidCallbackManager();
    void OnSuccess(const std::string& callbackId);
    void OnFailure(const std::string& callbackId, const ServiceError& error);

    std::shared_ptr<android::NativeUserCenterNotifier> _Manager;
};

// The handler the kit calls, from its own thread. Every request is posted to the main thread,
// carried out there by the common handler and answered through the notifier; the getters read a
// snapshot (page address and web configuration) taken on the main thread under a lock, at the
// opening and after every request. The token is never handed out.
class AndroidUserCenterHandlerImpl final : public android::NativeUserCenter,
                                           public std::enable_shared_from_this<AndroidUserCenterHandlerImpl> {
public:
    AndroidUserCenterHandlerImpl();

    void SetObserver(std::shared_ptr<UserCenterObserver> observer);
    // Main thread: takes the getters' answers anew.
    void RefreshSnapshot();

    std::string GetUrl() override;
    std::string GetCurrentTokenValue() override;
    std::string GetWebConfig() override;
    void SwitchAccount(const std::string& callbackId, const std::string& id) override;
    void SwitchOtherAccount() override;
    void DeleteLoginRecord(const std::string& id) override;
    void Logout() override;
    void BindProviderAccount(const std::string& callbackId, const std::string& providerName) override;
    void UpdateUserProfile(const std::string& callbackId) override;
    void UnBind(const std::string& callbackId, const std::string& providerId) override;
    void AccountDidDeregister() override;

    std::shared_ptr<AndroidCallbackManager> _CallbackManager;
    std::shared_ptr<CommonUserCenterHandlerImpl> _CommonImpl;

private:
    // Runs the request on the main thread, then takes the snapshot anew.
    void OnMain(std::function<void(AndroidUserCenterHandlerImpl&)> request);
    NativeResultCallable Reporter();

    mutable std::mutex mutex_;
    std::string url_;
    std::string webConfig_;
};

}  // namespace zantrel
