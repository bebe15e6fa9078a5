/*
 * Sends the compliance module's log lines through one shared manager, created under a mutex on
 * first use. Reset only drops the slot's reference: a caller still holding the manager can finish
 * its line, and the next line creates a new manager.
 */
#include "ComplianceLogger.h"

#include <mutex>

namespace zantrel {

namespace {
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<ComplianceLogManager>& Slot() {
    static std::shared_ptr<ComplianceLogManager> manager;
    return manager;
}
}  // namespace

std::shared_ptr<ComplianceLogManager> ComplianceLogger::Manager() {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = std::make_shared<ComplianceLogManager>();
    return Slot();
}
void ComplianceLogger::Info(std::string_view message) { Manager()->Info(message); }
void ComplianceLogger::Warning(std::string_view message) { Manager()->Warning(message); }
void ComplianceLogger::Error(std::string_view message) { Manager()->Error(message); }
void ComplianceLogger::Reset() {
    std::lock_guard lock(Mutex());
    Slot().reset();
}

}  // namespace zantrel
