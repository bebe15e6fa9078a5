/*
 * Forwards log calls to one shared manager, created on first use under a mutex.
 */
#include "MiniGameAccount/MiniGameLogger.h"

#include <mutex>

namespace zantrel::MiniGameSdk {

namespace {
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
// Touch this slot only while holding Mutex().
std::shared_ptr<MiniGameLogManager>& Slot() {
    static std::shared_ptr<MiniGameLogManager> manager;
    return manager;
}
}  // namespace

// Returns a copy of the pointer, so a log call already under way keeps its manager alive through a
// Reset.
std::shared_ptr<MiniGameLogManager> MiniGameLogger::Manager() {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = std::make_shared<MiniGameLogManager>();
    return Slot();
}
void MiniGameLogger::Info(std::string_view message) { Manager()->Info(message); }
void MiniGameLogger::Warning(std::string_view message) { Manager()->Warning(message); }
void MiniGameLogger::Error(std::string_view message) { Manager()->Error(message); }
bool MiniGameLogger::Enable() { return Manager()->Enable(); }
void MiniGameLogger::SetEnable(bool value) { Manager()->SetEnable(value); }
// The next call creates a new manager, and a SetEnable made earlier does not carry over.
void MiniGameLogger::Reset() {
    std::lock_guard lock(Mutex());
    Slot().reset();
}

}  // namespace zantrel::MiniGameSdk
