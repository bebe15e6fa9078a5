#pragma once

#include "MiniGameAccount/LoginCallable.h"
#include "MiniGameAccount/MiniGameModels.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ITolvaModule.h"

#include <memory>

namespace zantrel {
class IRegisterDataStorage;
}

namespace zantrel::MiniGameSdk {

// The mini-game account module: the host platform's login turned into an inner token, and the
// account server's limit check on it. It has the full account module's identifier and level but
// is never registered; TolvaMiniGameSdk owns the one instance and sets it up. The inner token is
// kept in the data storage under InnerTokenStorageKey, encrypted there like every stored value.
// Main thread.
class InnerAccount final : public ITolvaModule,
                           public IRegisterAccountService,
                           public std::enable_shared_from_this<InnerAccount> {
public:
    static constexpr const char* InnerTokenStorageKey = "TolvaSdk_MiniGame_InnerToken";

    std::string Identifier() const override;
    std::int32_t Level() const override { return 110; }
    // The bridge's start and the stored token (none when absent or unreadable).
    void Setup() override;

    runtime::Event<>& OnLoginEvent() override { return onLogin_; }
    runtime::Event<>& OnLogoutEvent() override { return onLogout_; }
    std::shared_ptr<const IModelInnerToken> InnerToken() const override { return _innerToken; }
    std::shared_ptr<const IModelProfile> Profile() const override { return _userProfile; }
    // Refresh with the current token; the new one is kept and saved. Without a token: 401.
    void RefreshInnerToken(ResultCallable<> callable) override;
    runtime::Json ExtraData() const override { return _extraData; }

    std::shared_ptr<const InnerAccessToken> CurrentToken() const { return _innerToken; }
    std::shared_ptr<const UserProfile> CurrentProfile() const { return _userProfile; }

    // With a token: the quick limit check; without: the host platform's login, then the check.
    // A 401 of the check drops the token and logs in again once; a second 401 is the failure.
    void Login(LoginCallable callable);
    // The limit check with the current token; its outcome goes to the callable.
    void VerifyLimitInnerToken(LoginCallable callable);
    // Drops token and profile and the stored token, then raises OnLogoutEvent (also when nobody
    // was logged in). InnerLogout does the same without the event.
    void Logout();
    void InnerLogout();

private:
    void Login(LoginCallable callable, bool mayLoginAgain);
    void VerifyLimit(LoginCallable callable, bool mayLoginAgain);
    void KeepToken(const InnerAccessToken& token);
    std::shared_ptr<IRegisterDataStorage> Storage() const;

    std::shared_ptr<InnerAccessToken> _innerToken;
    std::shared_ptr<UserProfile> _userProfile;
    runtime::Json _extraData = runtime::Json::object();
    runtime::Event<> onLogin_;
    runtime::Event<> onLogout_;
};

}  // namespace zantrel::MiniGameSdk
