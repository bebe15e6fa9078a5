/*
 * Keeps the typed account names and the login records in memory and writes them out after changes.
 * Names go through the data storage, while records are turned into JSON, sealed with the platform
 * key store, encoded as Base64 and written to one file. Initialize has to run first, because it
 * finds the modules and builds the storage key and file path from app id and service target before
 * it loads both lists. Load and save failures of the two lists are logged and not passed on, so a
 * login goes on without its history.
 */
#include "Account/History/LoginHistoryRecord.h"

#include "Account/AccountLogger.h"
#include "Account/AccountSettings.h"
#include "Application.h"
#include "AtomicFile.h"
#include "Base64.h"
#include "Format.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeClassFactory.h"
#include "NativeKeyStore.h"

#include <algorithm>

namespace zantrel {

namespace {

// Marks sealed content. Unseal strips exactly these 12 characters, and LoadLoginRecord uses them
// to tell a sealed file that does not open from plain JSON.
constexpr std::string_view kSealedPrefix = "TSDKSEALED1:";

std::shared_ptr<android::NativeKeyStore> KeyStore() {
    return android::NativeClassFactory::Instance().Create<android::NativeKeyStore>(android::NativeKeyStore::kClassName);
}

// Puts item first, drops its older copies, cuts the list to cap.
template <class T, class Same>
void PushFront(std::vector<T>& list, T item, int cap, Same same) {
    // For the list A, B, C with the new item B and cap 2: dropping B leaves A, C, the insert gives
    // B, A, C and the cut gives B, A. The cap must be positive, since a negative one would turn
    // into a huge size and cut nothing; both callers return early for zero or less.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const T& x) { return same(x, item); }), list.end());
    list.insert(list.begin(), std::move(item));
    if (list.size() > static_cast<std::size_t>(cap)) list.resize(static_cast<std::size_t>(cap));
}

}  // namespace

void from_json(const runtime::Json& json, LoginRecord& record) {
    if (!json.is_object()) throw std::runtime_error("login record is not an object");
    // A missing or null member leaves the pointer empty instead of failing; LoadLoginRecord then
    // decides what to do with the incomplete record.
    if (auto it = json.find("token"); it != json.end() && !it->is_null())
        record.Token = std::make_shared<InnerToken>(it->get<InnerToken>());
    if (auto it = json.find("profile"); it != json.end() && !it->is_null())
        record.Profile = std::make_shared<UserProfile>(it->get<UserProfile>());
}

void to_json(runtime::Json& json, const LoginRecord& record) {
    json = runtime::Json::object();
    // An empty pointer is written as JSON null, which from_json reads back as an empty pointer.
    json["token"] = record.Token ? runtime::Json(*record.Token) : runtime::Json();
    json["profile"] = record.Profile ? runtime::Json(*record.Profile) : runtime::Json();
}

std::optional<std::string> LoginHistoryRecord::Seal(const std::string& json) {
    auto store = KeyStore();
    if (!store) return std::nullopt;
    // The sealed bytes are binary, so they are encoded as Base64 to fit a text file behind the
    // prefix.
    return std::string(kSealedPrefix) + runtime::Base64::Encode(store->Seal(kKeyAlias, json));
}

std::optional<std::string> LoginHistoryRecord::Unseal(const std::string& content) {
    // A search from position 0 that must match at 0 is a prefix test. Missing prefix, missing key
    // store, broken Base64 and a failed open all give nullopt, so the caller has to look at the
    // prefix itself to tell them apart.
    if (content.rfind(kSealedPrefix, 0) != 0) return std::nullopt;
    auto store = KeyStore();
    if (!store) return std::nullopt;
    // Line ends at the tail are not part of the Base64 text and are cut before decoding.
    std::string body = content.substr(kSealedPrefix.size());
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    auto bytes = runtime::Base64::Decode(body);
    if (!bytes) return std::nullopt;
    return store->Open(kKeyAlias, std::string(bytes->begin(), bytes->end()));
}

void LoginHistoryRecord::Initialize() {
    auto& registry = ModuleRegister::Service();
    _Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    _DataStorage = registry.Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    // Without a configuration the id is empty and the target is Mainland. Both names contain id
    // and target, in opposite order, so app 42 gets "42-<target>-LoginAccounts" and
    // "TSDKRecord_<target>_42.json" and does not share data with another app or region.
    const std::string appId = _Configuration ? _Configuration->AppID() : std::string();
    const std::string target(to_string(_Configuration ? _Configuration->SdkServiceTarget() : ServiceTarget::Mainland));
    _AccountsKey = runtime::Format("{0}-{1}-LoginAccounts", appId, target);
    _RecordPath = std::filesystem::path(engine::Application::persistentDataPath()) /
                  runtime::Format("TSDKRecord_{0}_{1}.json", target, appId);
    LoadAccounts();
    LoadLoginRecord();
}

void LoginHistoryRecord::LoadAccounts() {
    if (!_DataStorage) return;
    auto stored = _DataStorage->Get<std::vector<std::string>>(_AccountsKey, {});
    // An empty answer leaves the list in memory as it is.
    if (!stored.empty()) _LoginAccounts = std::move(stored);
}

void LoginHistoryRecord::LoadLoginRecord() {
    try {
        std::error_code ec;
        // The first run creates an empty file, which the blank test below then takes as having no
        // records.
        if (!std::filesystem::exists(_RecordPath, ec)) {
            if (!runtime::AtomicFile::WriteText(_RecordPath, ""))
                throw std::runtime_error("cannot create " + _RecordPath.string());
        }
        auto content = runtime::AtomicFile::ReadText(_RecordPath);
        if (!content) throw std::runtime_error("cannot read " + _RecordPath.string());
        if (content->find_first_not_of(" \t\r\n") == std::string::npos) return;

        bool rewrite = false;
        std::string json;
        if (auto opened = Unseal(*content)) {
            json = *opened;
        } else if (content->rfind(kSealedPrefix, 0) == 0) {
            // A sealed file that cannot be opened must not fall through to the JSON parser. The
            // throw leaves it untouched on disk until a later save replaces it.
            throw std::runtime_error("the records do not open with this device's key");
        } else {
            json = *content;  // plain JSON of an earlier version
            rewrite = true;
        }
        const runtime::Json parsed = runtime::Json::parse(json);
        std::vector<LoginRecord> records;
        if (parsed.is_array()) {
            for (const auto& item : parsed) {
                // An entry that is not an object throws and abandons the whole load, unlike an
                // object that merely lacks a token or profile, which is skipped.
                LoginRecord record = item.get<LoginRecord>();
                // A record without token or profile cannot log anybody in: leave it out.
                if (!record.Token || !record.Profile) {
                    rewrite = true;
                    continue;
                }
                records.push_back(std::move(record));
            }
        } else if (!parsed.is_null()) {
            throw std::runtime_error("the records are not a list");
        }
        // Assigned only after the whole list was read, so a parse error halfway leaves the
        // previous list in place.
        _LoginRecords = std::move(records);
        for (auto& record : _LoginRecords) {
            // -1 stands for a category not yet set. It is filled from the token, which is present
            // because incomplete records were left out above.
            if (record.Profile->LoginCategory == -1) {
                record.Profile->UpdateLoginCategory(record.Token->Category());
                rewrite = true;
            }
        }
        // Runs once for all corrections, and is also the step that turns a plain JSON file into a
        // sealed one.
        if (rewrite) SyncSaveLoginRecords();
    } catch (const std::exception& e) {
        AccountLogger::Warning(runtime::Format("读取登录记录失败: {0}", std::string(e.what())));
    }
}

void LoginHistoryRecord::SaveAccounts() {
    if (!_DataStorage) return;
    try {
        _DataStorage->Set(_AccountsKey, _LoginAccounts);
    } catch (const std::exception& e) {
        AccountLogger::Warning(runtime::Format("保存登录账号失败: {0}", std::string(e.what())));
    }
}

void LoginHistoryRecord::AddAccount(const std::string& account) {
    const int cap = AccountSettings::Instance().AccountRecordCount;
    if (account.empty() || cap <= 0) return;
    PushFront(_LoginAccounts, account, cap, [](const std::string& a, const std::string& b) { return a == b; });
    SaveAccounts();
}

void LoginHistoryRecord::RemoveAccount(const std::string& account) {
    if (account.empty()) return;
    _LoginAccounts.erase(std::remove(_LoginAccounts.begin(), _LoginAccounts.end(), account), _LoginAccounts.end());
    SaveAccounts();
}

void LoginHistoryRecord::RemoveLoginRecord(const std::string& sub) {
    const auto before = _LoginRecords.size();
    _LoginRecords.erase(std::remove_if(_LoginRecords.begin(), _LoginRecords.end(),
                                       [&](const LoginRecord& r) { return r.Sub() == sub; }),
                        _LoginRecords.end());
    // An unknown sub leaves the size unchanged and saves sealing and writing the same data again.
    if (_LoginRecords.size() != before) SyncSaveLoginRecords();
}

bool LoginHistoryRecord::TryGetGuestLoginRecord(LoginRecord& record) const {
    for (const auto& r : _LoginRecords) {
        if (r.IsGuest()) {
            // The list is newest first, so this is the guest account saved last. Without one the
            // output is reset, so no old values remain in it.
            record = r;
            return true;
        }
    }
    record = LoginRecord{};
    return false;
}

void LoginHistoryRecord::SaveOrUpdateLoginRecord(const std::shared_ptr<InnerToken>& innerToken,
                                                 const std::shared_ptr<UserProfile>& userProfile) {
    const int cap = AccountSettings::Instance().InputAccountRecordCount;
    if (cap <= 0 || !userProfile || !innerToken) return;
    // Changes the caller's profile object too, because the record shares it rather than copying
    // it.
    if (userProfile->LoginCategory == -1) userProfile->UpdateLoginCategory(innerToken->Category());
    LoginRecord record{innerToken, userProfile};
    PushFront(_LoginRecords, std::move(record), cap,
              [](const LoginRecord& a, const LoginRecord& b) { return a.Sub() == b.Sub(); });
    SyncSaveLoginRecords();
}

void LoginHistoryRecord::SaveOrUpdateInnerToken(const std::shared_ptr<InnerToken>& innerToken) {
    if (!innerToken) return;
    const std::string sub = innerToken->Sub();
    // Replaces the token in place without moving the record to the front. A sub that is not in the
    // list is ignored; only SaveOrUpdateLoginRecord adds records.
    for (auto& record : _LoginRecords) {
        if (record.Sub() == sub) {
            record.Token = innerToken;
            SyncSaveLoginRecords();
            return;
        }
    }
}

void LoginHistoryRecord::SaveOrUpdateUserProfile(const std::shared_ptr<UserProfile>& userProfile) {
    if (!userProfile) return;
    for (auto& record : _LoginRecords) {
        // Matches by the profile's ID, not by the token's Sub as the token update does.
        if (record.UId() == userProfile->ID) {
            if (userProfile->LoginCategory == -1 && record.Token)
                userProfile->UpdateLoginCategory(record.Token->Category());
            record.Profile = userProfile;
            SyncSaveLoginRecords();
            return;
        }
    }
}

void LoginHistoryRecord::SyncSaveLoginRecords() {
    try {
        const std::string json = runtime::Json(_LoginRecords).dump(2);
        auto sealed = Seal(json);
        // Without the platform's key store the tokens are not written at all: never in clear.
        if (!sealed) throw std::runtime_error("no key store to protect the records");
        std::string error;
        // A failed write is logged only, and the list in memory keeps the change for the next
        // save.
        if (!runtime::AtomicFile::WriteText(_RecordPath, *sealed, &error)) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        AccountLogger::Warning(runtime::Format("保存登录记录失败: {0}", std::string(e.what())));
    }
}

void LoginHistoryRecord::SaveString(const std::string& key, const std::string& value) {
    if (_DataStorage) _DataStorage->Set(key, value);
}

std::string LoginHistoryRecord::LoadString(const std::string& key) {
    return _DataStorage ? _DataStorage->Get<std::string>(key, "") : std::string();
}

}  // namespace zantrel
