#include "EncryptedStore.h"

#include "Hash.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace android {

namespace {

constexpr std::size_t kMasterKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::uint8_t kFormatVersion = 1;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("EncryptedStore: " + what); }
[[noreturn]] void FailErrno(const std::string& what) { Fail(what + ": " + std::strerror(errno)); }

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool ReadAll(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the key file; nullopt when it does not exist.
std::optional<std::array<std::uint8_t, kMasterKeySize>> ReadKeyFile(const std::filesystem::path& path) {
    Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        FailErrno("cannot open key file");
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) FailErrno("cannot stat key file");
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kMasterKeySize)) Fail("key file is malformed");
    // A key readable by others is no secret: narrow it back to the owner.
    if ((st.st_mode & 077) != 0 && ::fchmod(file.fd, 0600) != 0) FailErrno("cannot restrict key file");
    std::array<std::uint8_t, kMasterKeySize> key{};
    if (!ReadAll(file.fd, key.data(), key.size())) Fail("cannot read key file");
    return key;
}

std::array<std::uint8_t, kMasterKeySize> LoadOrCreateKey(const std::filesystem::path& path) {
    if (auto key = ReadKeyFile(path)) return *key;

    std::array<std::uint8_t, kMasterKeySize> key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) Fail("no random bytes for the key");
    std::array<std::uint8_t, 8> suffix{};
    if (RAND_bytes(suffix.data(), static_cast<int>(suffix.size())) != 1) Fail("no random bytes");
    const std::filesystem::path temp = path.string() + ".tmp-" + runtime::ToHex(suffix);
    {
        Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
        if (file.fd < 0) FailErrno("cannot create key file");
        const bool ok =
            ::fchmod(file.fd, 0600) == 0 && WriteAll(file.fd, key.data(), key.size()) && ::fsync(file.fd) == 0;
        if (!ok) {
            const int saved = errno;
            ::unlink(temp.c_str());
            errno = saved;
            FailErrno("cannot write key file");
        }
    }
    // link() never replaces: when another process made the key first, use theirs.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        if (saved != EEXIST) {
            errno = saved;
            FailErrno("cannot install key file");
        }
        if (auto existing = ReadKeyFile(path)) return *existing;
        Fail("key file vanished");
    }
    ::unlink(temp.c_str());
    Fd dir{::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return key;
}

std::array<std::uint8_t, 32> Derive(const std::array<std::uint8_t, kMasterKeySize>& master, std::string_view label) {
    return runtime::HmacSha256(
        std::span<const std::uint8_t>(master.data(), master.size()),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(label.data()), label.size()));
}

// The map key of a folder: "a/b", "a/./b/" and the absolute spelling name one store.
std::filesystem::path FolderKey(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder, ec);
    if (ec) path = folder;
    path = path.lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    return path;
}

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

std::shared_ptr<EncryptedStore> EncryptedStore::ForFolder(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::weak_ptr<EncryptedStore>> stores;
    std::lock_guard lock(mutex);
    auto& slot = stores[FolderKey(folder)];
    auto store = slot.lock();
    if (!store) {
        store = std::make_shared<EncryptedStore>(folder);
        slot = store;
    }
    return store;
}

EncryptedStore::EncryptedStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

EncryptedStore::~EncryptedStore() = default;

void EncryptedStore::OpenLocked() {
    if (db_) return;
    std::error_code ec;
    if (!std::filesystem::exists(folder_, ec)) {
        std::filesystem::create_directories(folder_, ec);
        if (ec) Fail("cannot create folder " + folder_.string() + ": " + ec.message());
        ::chmod(folder_.c_str(), 0700);
    }
    const auto master = LoadOrCreateKey(folder_ / kKeyFile);
    encryptionKey_ = Derive(master, "store-value-key");
    indexKey_ = Derive(master, "store-index-key");

    const std::filesystem::path file = folder_ / kDatabaseFile;
    try {
        runtime::SqliteDb db = runtime::SqliteDb::Open(file, true);
        ::chmod(file.c_str(), 0600);
        db.Exec(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS store (id TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;");
        db_ = std::move(db);
    } catch (const runtime::SqliteError& e) {
        Fail(file.string() + ": " + e.what());
    }
}

template <class F>
auto EncryptedStore::Sql(F&& use) {
    try {
        return use();
    } catch (const runtime::SqliteError& e) {
        Fail(e.what());
    }
}

std::string EncryptedStore::RowId(const std::string& key) const {
    return runtime::ToHex(runtime::HmacSha256(
        std::span<const std::uint8_t>(indexKey_.data(), indexKey_.size()),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())));
}

std::string EncryptedStore::Seal(const std::string& rowId, const std::string& value) const {
    std::array<std::uint8_t, kNonceSize> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) Fail("no random bytes for a nonce");
    CipherContext c;
    if (!c.ctx) Fail("no cipher context");
    std::vector<std::uint8_t> out(1 + kNonceSize + value.size() + kTagSize);
    out[0] = kFormatVersion;
    std::memcpy(out.data() + 1, nonce.data(), kNonceSize);
    int len = 0;
    int total = 0;
    // The row id is authenticated too, so a value moved to another row does not open.
    bool ok = EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, encryptionKey_.data(), nonce.data()) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(rowId.data()),
                                static_cast<int>(rowId.size())) == 1;
    ok = ok &&
         EVP_EncryptUpdate(c.ctx, out.data() + 1 + kNonceSize, &len,
                           reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, out.data() + 1 + kNonceSize + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                   out.data() + 1 + kNonceSize + total) == 1;
    if (!ok || static_cast<std::size_t>(total) != value.size()) Fail("encryption failed");
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

std::string EncryptedStore::Unseal(const std::string& rowId, const std::string& blob) const {
    if (blob.size() < 1 + kNonceSize + kTagSize || static_cast<std::uint8_t>(blob[0]) != kFormatVersion)
        Fail("stored value is malformed");
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob.data());
    const std::size_t cipherSize = blob.size() - 1 - kNonceSize - kTagSize;
    std::vector<unsigned char> tag(bytes + 1 + kNonceSize + cipherSize, bytes + blob.size());
    CipherContext c;
    if (!c.ctx) Fail("no cipher context");
    std::string plain(cipherSize, '\0');
    int len = 0;
    int total = 0;
    bool ok = EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, encryptionKey_.data(), bytes + 1) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(rowId.data()),
                                static_cast<int>(rowId.size())) == 1;
    ok = ok && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, bytes + 1 + kNonceSize,
                                 static_cast<int>(cipherSize)) == 1;
    total = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1;
    if (!ok) Fail("stored value failed authentication");
    return plain;
}

void EncryptedStore::Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    OpenLocked();
    const std::string id = RowId(key);
    const std::string sealed = Seal(id, value);
    Sql([&] {
        runtime::SqliteStatement put(
            db_, "INSERT INTO store (id, value) VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET value = excluded.value");
        put.BindText(1, id);
        put.BindBlob(2, sealed);
        return put.Step();
    });
}

std::optional<std::string> EncryptedStore::Get(const std::string& key) {
    std::lock_guard lock(mutex_);
    OpenLocked();
    const std::string id = RowId(key);
    const std::optional<std::string> blob = Sql([&]() -> std::optional<std::string> {
        runtime::SqliteStatement get(db_, "SELECT value FROM store WHERE id = ?1");
        get.BindText(1, id);
        if (!get.Step()) return std::nullopt;
        return get.ColumnBlob(0);
    });
    if (!blob) return std::nullopt;
    return Unseal(id, *blob);
}

bool EncryptedStore::Has(const std::string& key) {
    std::lock_guard lock(mutex_);
    OpenLocked();
    const std::string id = RowId(key);
    return Sql([&] {
        runtime::SqliteStatement has(db_, "SELECT 1 FROM store WHERE id = ?1");
        has.BindText(1, id);
        return has.Step();
    });
}

void EncryptedStore::Delete(const std::string& key) {
    std::lock_guard lock(mutex_);
    OpenLocked();
    const std::string id = RowId(key);
    Sql([&] {
        runtime::SqliteStatement del(db_, "DELETE FROM store WHERE id = ?1");
        del.BindText(1, id);
        return del.Step();
    });
}

}  // namespace android
