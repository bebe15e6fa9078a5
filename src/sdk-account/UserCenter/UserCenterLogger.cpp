/*
 * Sends user-centre log lines through one shared manager, created under a mutex on first use.
 * Callers receive a shared pointer, so a line being written keeps its manager alive while Reset
 * runs. The switch set by SetEnable is kept on that manager, so it goes when Reset drops it.
 */
#include "UserCenter/UserCenterLogger.h"

#include <mutex>

namespace zantrel {

namespace {
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<UserCenterLogManager>& Slot() {
    static std::shared_ptr<UserCenterLogManager> manager;
    return manager;
}
}  // namespace

std::shared_ptr<UserCenterLogManager> UserCenterLogger::Manager() {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = std::make_shared<UserCenterLogManager>();
    return Slot();
}
void UserCenterLogger::Info(std::string_view message) { Manager()->Info(message); }
void UserCenterLogger::Warning(std::string_view message) { Manager()->Warning(message); }
void UserCenterLogger::Error(std::string_view message) { Manager()->Error(message); }
bool UserCenterLogger::Enable() { return Manager()->Enable(); }
void UserCenterLogger::SetEnable(bool value) { Manager()->SetEnable(value); }
void UserCenterLogger::Reset() {
    std::lock_guard lock(Mutex());
    Slot().reset();
}

}  // namespace zantrel
