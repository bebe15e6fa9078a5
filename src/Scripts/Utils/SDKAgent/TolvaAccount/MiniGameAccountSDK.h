#pragma once

#include "TolvaAccount/BaseAccountSDK.h"

#include <memory>

namespace zantrel {

namespace MiniGameSdk {
class AccountError;
class RevokeFreezeTimeHelper;
}  // namespace MiniGameSdk

// The back-end over the mini-game account module (the mini-game build's platform). An account
// in its deletion cooldown answers Frozen; its revocation handle is kept for RevokeFreezeTime.
// Main thread.
class MiniGameAccountSDK final : public BaseAccountSDK {
public:
    // The mini-game module's debug log on when not release, then the SDK core start.
    void InitSDK(bool isRelease) override;
    // Success: {Success, the token's value}; failure: {Failed, code, message}, where a host
    // platform's own login code above 0 gives 2000 and "微信登录错误码: {0}, {1}"; cooldown:
    // {Frozen, the server's message}. No callback: the results are dropped.
    void Login(LoginCallback loginCallback) override;
    void Logout() override;
    // Revokes through the kept handle once and forgets it; without one nothing happens.
    void RevokeFreezeTime() override;

    static AccountLoginResult FailureResult(const MiniGameSdk::AccountError& error);
    bool HasRevokeHandle() const { return static_cast<bool>(*revokeFreezeTimeHelper); }

private:
    // Shared with the login's callable, which may answer after this back-end is gone.
    std::shared_ptr<std::shared_ptr<MiniGameSdk::RevokeFreezeTimeHelper>> revokeFreezeTimeHelper =
        std::make_shared<std::shared_ptr<MiniGameSdk::RevokeFreezeTimeHelper>>();
};

}  // namespace zantrel
