#pragma once

#include <cstdint>

namespace zantrel {

struct AppServerConfig;

// The account settings the game may read and change (TolvaAccount.Settings). Main thread.
class AccountSettings {
public:
    static AccountSettings& Instance();
    // Back to the initial values (tests).
    static void Reset();

    std::int32_t AccountRecordCount = 10;       // cap of the typed account names
    std::int32_t InputAccountRecordCount = 10;  // cap of the stored login records
    bool AutoGuestEnabled = false;

    // AutoGuestEnabled follows the server's item 11 until DisableAutoGuest.
    void Update(const AppServerConfig& config);
    void DisableAutoGuest();

private:
    bool _skipAutoGuestUpdate = false;
};

}  // namespace zantrel
