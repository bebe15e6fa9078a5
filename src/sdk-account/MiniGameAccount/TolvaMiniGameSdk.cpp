/*
 * Static entry points over one process-wide slot, which holds the account module and a flag
 * telling whether its Setup was called. Login checks that the SDK core is set up, sets the module
 * up once and hands the callable over; Logout reaches the module without setting it up.
 */
#include "MiniGameAccount/TolvaMiniGameSdk.h"

#include "InvalidOperationError.h"
#include "MiniGameAccount/CoreBridgeImpl.h"
#include "MiniGameAccount/MiniGameLogger.h"
#include "ModuleRegister/ModuleRegister.h"

namespace zantrel::MiniGameSdk {

namespace {

struct Slot {
    std::shared_ptr<InnerAccount> account;
    bool setUp = false;
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}

}  // namespace

std::shared_ptr<InnerAccount> TolvaMiniGameSdk::Account() {
    auto& slot = TheSlot();
    if (!slot.account) slot.account = std::make_shared<InnerAccount>();
    return slot.account;
}

std::shared_ptr<InnerAccount> TolvaMiniGameSdk::SetUpAccount() {
    auto account = Account();
    auto& slot = TheSlot();
    if (!slot.setUp) {
        // Raised before Setup runs, so that a Login made from inside Setup does not start it
        // again.
        slot.setUp = true;
        account->Setup();
    }
    return account;
}

void TolvaMiniGameSdk::Login(LoginCallable callable) {
    if (!ModuleRegister::Service().SetupDone())
        throw runtime::InvalidOperationError("[TolvaMiniGameSdk] 未初始化核心包模块");
    SetUpAccount()->Login(std::move(callable));
}

void TolvaMiniGameSdk::Logout() { Account()->Logout(); }

bool TolvaMiniGameSdk::DebugLog() { return MiniGameLogger::Enable(); }
void TolvaMiniGameSdk::SetDebugLog(bool value) { MiniGameLogger::SetEnable(value); }

void TolvaMiniGameSdk::Reset() {
    TheSlot() = Slot{};
    CoreBridgeImpl::ResetForTests();
    MiniGameLogger::Reset();
}

}  // namespace zantrel::MiniGameSdk
