#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Sqlite.h"

namespace android {

// The platform's key-value store: an SQLite file whose rows are
// (HMAC-SHA256 of the key, AES-256-GCM of the value bound to that row), with a random 256-bit
// master key in a key file of mode 0600 beside it. Values are held exactly as given.
// Opened on first use; failures (unreadable key file, a row that fails authentication, SQLite
// errors) throw std::runtime_error. Thread-safe.
class EncryptedStore {
public:
    static constexpr const char* kDatabaseFile = "store.sqlite3";
    static constexpr const char* kKeyFile = "store.key";

    // The one store of a folder in this process (created with mode 0700 when missing).
    static std::shared_ptr<EncryptedStore> ForFolder(const std::filesystem::path& folder);

    explicit EncryptedStore(std::filesystem::path folder);
    ~EncryptedStore();
    EncryptedStore(const EncryptedStore&) = delete;
    EncryptedStore& operator=(const EncryptedStore&) = delete;

    void Set(const std::string& key, const std::string& value);
    std::optional<std::string> Get(const std::string& key);
    bool Has(const std::string& key);
    void Delete(const std::string& key);

    const std::filesystem::path& folder() const { return folder_; }

private:
    void OpenLocked();
    // Runs `use`, turning a SQLite failure into the store's own error.
    template <class F>
    auto Sql(F&& use);
    std::string RowId(const std::string& key) const;
    std::string Seal(const std::string& rowId, const std::string& value) const;
    std::string Unseal(const std::string& rowId, const std::string& blob) const;

    const std::filesystem::path folder_;
    std::mutex mutex_;
    runtime::SqliteDb db_;
    std::array<std::uint8_t, 32> encryptionKey_{};
    std::array<std::uint8_t, 32> indexKey_{};
};

}  // namespace android
