/*
 * Forwards static log calls to one shared AccountLogManager, created on first use, and masks
 * account names for log text. The mutex guards the slot that holds the manager, not the logging
 * itself.
 */
#include "Account/AccountLogger.h"

#include <mutex>

namespace zantrel {

namespace {
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<AccountLogManager>& Slot() {
    static std::shared_ptr<AccountLogManager> manager;
    return manager;
}
}  // namespace

// Returns a shared_ptr copy, so a caller on another thread can finish its log call after Reset has
// emptied the slot. The next call then creates a fresh manager.
std::shared_ptr<AccountLogManager> AccountLogger::Manager() {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = std::make_shared<AccountLogManager>();
    return Slot();
}
void AccountLogger::Info(std::string_view message) { Manager()->Info(message); }
void AccountLogger::Warning(std::string_view message) { Manager()->Warning(message); }
void AccountLogger::Error(std::string_view message) { Manager()->Error(message); }
bool AccountLogger::Enable() { return Manager()->Enable(); }
void AccountLogger::SetEnable(bool value) { Manager()->SetEnable(value); }
void AccountLogger::Reset() {
    std::lock_guard lock(Mutex());
    Slot().reset();
}

std::string AccountLogger::MaskAccount(std::string_view account) {
    std::string text(account);
    std::string local = text, domain;
    if (auto at = text.find('@'); at != std::string::npos) {
        local = text.substr(0, at);
        domain = text.substr(at);
    }
    // Byte-wise masking stays on code-point boundaries only for ASCII; other names are masked whole.
    for (unsigned char c : local)
        if (c >= 0x80) return "****" + domain;
    // Seven or more bytes keep three in front and four behind: "abcdefghijk" becomes
    // "abc****hijk".
    if (local.size() >= 7) return local.substr(0, 3) + "****" + local.substr(local.size() - 4) + domain;
    if (local.size() >= 3) return local.substr(0, 1) + "****" + local.substr(local.size() - 1) + domain;
    return "****" + domain;
}

}  // namespace zantrel
