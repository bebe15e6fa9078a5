#pragma once

#include "UserCenter/IUserCenterHandler.h"
#include "UserCenter/UserCenterObserver.h"

#include <memory>
#include <optional>
#include <string>

namespace zantrel {

class AccountService;
class IRegisterAccountService;
class IRegisterConfiguration;
class IRegisterNativePlatformInfo;

// The page's handler on every platform: carries out the page's requests through the account
// module and tells the observer what changed. Results go to each call's callable with its callback
// id. Never hands out the token: GetCurrentTokenValue is empty (the page's kit is outside this
// process's trust). Main thread.
class CommonUserCenterHandlerImpl final : public IUserCenterHandler {
public:
    static constexpr std::int32_t kPageErrorCode = -100;

    CommonUserCenterHandlerImpl();
    ~CommonUserCenterHandlerImpl() override;
    CommonUserCenterHandlerImpl(const CommonUserCenterHandlerImpl&) = delete;
    CommonUserCenterHandlerImpl& operator=(const CommonUserCenterHandlerImpl&) = delete;

    // The provider of a page's name ("wechat", ...); none for a name not in the table.
    static std::optional<AccountProviders> ProviderOf(const std::string& providerName);

    void SetObserver(std::shared_ptr<UserCenterObserver> observer) { _Observer = std::move(observer); }
    const std::shared_ptr<UserCenterObserver>& Observer() const { return _Observer; }
    bool IsGuest() const { return _IsGuest; }

    std::string GetUrl() override;
    std::string GetCurrentTokenValue() override;
    std::string GetWebConfig() override;
    void SwitchAccount(const std::string& callbackId, const std::string& id, NativeResultCallable callable) override;
    void SwitchOtherAccount() override;
    void DeleteLoginRecord(const std::string& id) override;
    void Logout() override;
    void BindProviderAccount(const std::string& callbackId, const std::string& providerName,
                             NativeResultCallable callable) override;
    void UpdateUserProfile(const std::string& callbackId, NativeResultCallable callable) override;
    void UnBind(const std::string& callbackId, const std::string& providerId, NativeResultCallable callable) override;
    void AccountDidDeregister() override;

    void OnOpenUserCenter();
    void OnUserCenterClosed();

    std::shared_ptr<IRegisterConfiguration> _Configuration;
    std::shared_ptr<IRegisterNativePlatformInfo> _PlatformInfo;
    std::shared_ptr<IRegisterAccountService> _AccountService;

private:
    std::shared_ptr<AccountService> AccountServiceImpl() const;
    std::shared_ptr<UserProfile> CurrentProfile() const;
    std::string CurrentUserId() const;

    std::shared_ptr<UserCenterObserver> _Observer;
    bool _IsGuest = false;
};

}  // namespace zantrel
