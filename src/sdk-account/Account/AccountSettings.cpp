/*
 * Holds the process-wide account settings and derives the guest switch from the server's list of
 * auth items.
 */
#include "Account/AccountSettings.h"

#include "Configuration/AppServerConfig.h"

namespace zantrel {

AccountSettings& AccountSettings::Instance() {
    static AccountSettings instance;
    return instance;
}

void AccountSettings::Reset() { Instance() = AccountSettings(); }

void AccountSettings::Update(const AppServerConfig& config) {
    if (_skipAutoGuestUpdate) return;
    // Starts as false, so a config without an enabled item of category 11 turns the switch off
    // again.
    bool enabled = false;
    for (const auto& item : config.AuthItems)
        if (item.Category == 11 && item.Enable) enabled = true;
    AutoGuestEnabled = enabled;
}

void AccountSettings::DisableAutoGuest() {
    AutoGuestEnabled = false;
    _skipAutoGuestUpdate = true;
}

}  // namespace zantrel
