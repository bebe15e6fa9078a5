#pragma once

#include "Account/Models/AccountModels.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zantrel {

class IRegisterConfiguration;
class IRegisterDataStorage;

// One remembered login: the account server's token and the profile.
struct LoginRecord {
    std::shared_ptr<InnerToken> Token;     // "token"
    std::shared_ptr<UserProfile> Profile;  // "profile"
    std::string Sub() const { return Token ? Token->Sub() : std::string(); }
    std::string UId() const { return Profile ? Profile->ID : std::string(); }
    bool IsGuest() const { return Profile && Profile->IsGuest; }
};

// The typed account names (newest first, in the data storage) and one login record per
// account (newest first, in "TSDKRecord_<target>_<appId>.json" of the persistent data folder).
// The records file holds tokens, so it is written only sealed by the platform's key store
// (replaced through a temporary file); a file of plain JSON from an earlier version is read
// once and rewritten sealed. A new entry goes first, an older copy of it is dropped and the
// list is cut to its cap (AccountSettings). Main thread only.
class LoginHistoryRecord {
public:
    static constexpr const char* kKeyAlias = "TSDKLoginRecords";

    LoginHistoryRecord() = default;

    void Initialize();

    std::vector<std::string> GetAccounts() const { return _LoginAccounts; }
    void AddAccount(const std::string& account);
    void RemoveAccount(const std::string& account);

    std::vector<LoginRecord> GetLoginRecords() const { return _LoginRecords; }
    void RemoveLoginRecord(const std::string& sub);
    bool TryGetGuestLoginRecord(LoginRecord& record) const;
    void SaveOrUpdateLoginRecord(const std::shared_ptr<InnerToken>& innerToken,
                                 const std::shared_ptr<UserProfile>& userProfile);
    void SaveOrUpdateInnerToken(const std::shared_ptr<InnerToken>& innerToken);
    void SaveOrUpdateUserProfile(const std::shared_ptr<UserProfile>& userProfile);

    void SaveString(const std::string& key, const std::string& value);
    std::string LoadString(const std::string& key);

    const std::filesystem::path& RecordPath() const { return _RecordPath; }
    const std::string& AccountsKey() const { return _AccountsKey; }

    // The file content for a records list (sealed), and back (nullopt when it does not open).
    static std::optional<std::string> Seal(const std::string& json);
    static std::optional<std::string> Unseal(const std::string& content);

private:
    void LoadAccounts();
    void LoadLoginRecord();
    void SaveAccounts();
    void SyncSaveLoginRecords();

    std::shared_ptr<IRegisterConfiguration> _Configuration;
    std::shared_ptr<IRegisterDataStorage> _DataStorage;
    std::string _AccountsKey;
    std::filesystem::path _RecordPath;
    std::vector<std::string> _LoginAccounts;
    std::vector<LoginRecord> _LoginRecords;
};

void from_json(const runtime::Json& json, LoginRecord& record);
void to_json(runtime::Json& json, const LoginRecord& record);

}  // namespace zantrel
