#pragma once

#include "UserCenter/UserCenterObserver.h"

#include <memory>

namespace zantrel {

// The game's door to the user centre. Main thread.
class TolvaUserCenter {
public:
    TolvaUserCenter() = delete;
    // Without an observer: the error "UserCenterObserver is null" and nothing opens.
    static void OpenUserCenter(std::shared_ptr<UserCenterObserver> observer);
    static bool DebugLog();
    static void SetDebugLog(bool value);
};

}  // namespace zantrel
