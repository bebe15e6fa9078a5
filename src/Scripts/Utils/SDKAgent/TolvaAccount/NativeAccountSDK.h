#pragma once

#include "TolvaAccount/BaseAccountSDK.h"

#include <string>

namespace zantrel {

// The back-end over the account module: TolvaAccount's login, logout and mini-game jump.
class NativeAccountSDK final : public BaseAccountSDK {
public:
    // The account module's debug log on when not release, then the SDK core start.
    void InitSDK(bool isRelease) override;
    // Success: {Success, the token's value}; failure: {Cancelled for -101, else Failed, code and
    // message}. The profile is not passed on. No callback: the results are dropped.
    void Login(LoginCallback loginCallback) override;
    void Logout() override;
    // What a login failure becomes: Cancelled for the module's cancel code (-101), else Failed;
    // the error's code and message either way.
    static AccountLoginResult FailureResult(std::int32_t code, const std::string& message);
    void OpenWechatMiniGame(const std::string& miniGameName, const std::string& originID,
                            const std::string& miniGamePath) override;
};

}  // namespace zantrel
