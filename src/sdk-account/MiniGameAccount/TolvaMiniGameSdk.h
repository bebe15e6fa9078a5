#pragma once

#include "MiniGameAccount/InnerAccount.h"
#include "MiniGameAccount/LoginCallable.h"

#include <memory>

namespace zantrel::MiniGameSdk {

// The mini-game account module's facade for the game SDK agents. It owns the one InnerAccount,
// which no registry sets up (only the full account module is registered under the account
// identifier): the first Login after the SDK core's set-up sets it up. Main thread.
class TolvaMiniGameSdk {
public:
    // Before the core's set-up: InvalidOperationError "[TolvaMiniGameSdk] 未初始化核心包模块".
    static void Login(LoginCallable callable);
    static void Logout();

    static bool DebugLog();
    static void SetDebugLog(bool value);

    // The module (made on first use, not yet set up).
    static std::shared_ptr<InnerAccount> Account();
    // A fresh module, bridge and logger (tests).
    static void Reset();

private:
    static std::shared_ptr<InnerAccount> SetUpAccount();
};

}  // namespace zantrel::MiniGameSdk
