/*
 * Turns away a null observer, hands any other to the bridge chosen for the platform, and passes
 * the debug log switch on to the user centre's logger.
 */
#include "UserCenter/TolvaUserCenter.h"

#include "UserCenter/UserCenterBridge.h"
#include "UserCenter/UserCenterLogger.h"

namespace zantrel {

void TolvaUserCenter::OpenUserCenter(std::shared_ptr<UserCenterObserver> observer) {
    if (!observer) {
        UserCenterLogger::Error("UserCenterObserver is null");
        return;
    }
    UserCenterLogger::Info("Open User Center");
    UserCenter::NativeBridge::Instance()->OpenUserCenter(std::move(observer));
}

bool TolvaUserCenter::DebugLog() { return UserCenterLogger::Enable(); }
void TolvaUserCenter::SetDebugLog(bool value) { UserCenterLogger::SetEnable(value); }

}  // namespace zantrel
