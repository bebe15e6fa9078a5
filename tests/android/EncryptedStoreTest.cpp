/*
 * Tests a key-value store that keeps its data encrypted in an SQLite file, with the encryption key
 * in a second file in the same folder. Values go in and out through the store, while a separate
 * database connection reads or damages the stored rows directly. The tests open new stores on the
 * same folder to see what survives on disk and what is refused. A store touches the disk only on
 * its first call, so a test that spoils files does so before making that call.
 */
#include "support/TempDir.h"
#include "EncryptedStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace android {
namespace {

namespace fs = std::filesystem;

// The rows as the file holds them, read and changed behind the store's back.
class RawRows {
public:
    explicit RawRows(const fs::path& file) {
        // Opens without the create flag, so a missing database is an error and not a new, empty
        // file.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~RawRows() { sqlite3_close_v2(db_); }
    RawRows(const RawRows&) = delete;
    RawRows& operator=(const RawRows&) = delete;

    std::vector<std::pair<std::string, std::string>> All() const {
        std::vector<std::pair<std::string, std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        // Sorted by id, not by time of insertion: the first row is a known one only while the
        // table holds a single row.
        sqlite3_prepare_v2(db_, "SELECT id, value FROM store ORDER BY id", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
            rows.emplace_back(id,
                              std::string(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
        }
        sqlite3_finalize(stmt);
        return rows;
    }
    // Replaces the sealed bytes of an existing row exactly as given, bypassing the store's
    // encryption.
    void Put(const std::string& id, const std::string& blob) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE store SET value = ?1 WHERE id = ?2", -1, &stmt, nullptr);
        sqlite3_bind_blob(stmt, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        // An update that matches no row still ends with SQLITE_DONE. Without the check on the
        // change count, a wrong id would leave the row intact and the test would prove nothing.
        if (rc != SQLITE_DONE || sqlite3_changes(db_) != 1) throw std::runtime_error("row not updated");
    }

private:
    sqlite3* db_ = nullptr;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream-buffer iterators take every byte, whitespace included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned Mode(const fs::path& file) {
    struct stat st {};
    // Uses lstat, so a symbolic link would be judged by itself and not by its target. The mask
    // leaves the permission bits alone, without the file type.
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 0777;
}

class EncryptedStoreTest : public ::testing::Test {
protected:
    fs::path KeyFile() const { return folder_ / EncryptedStore::kKeyFile; }
    fs::path DatabaseFile() const { return folder_ / EncryptedStore::kDatabaseFile; }

    // Members are built in the order they are declared, so the scratch folder has to come before
    // the two paths derived from it.
    testsupport::TempDir scratch_{"zt-store"};
    fs::path root_ = scratch_.path();
    fs::path folder_ = root_ / "NativeSdk";
};

TEST_F(EncryptedStoreTest, KeepsValuesExactlyAndForgetsDeletedKeys) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"text", "abc"},
        {"json text", "\"abc\""},
        {"empty", ""},
        {"", "the empty key"},
        {"binary", std::string("\0\x01\xff\xfe zero inside\0", 17)},
        {"utf-8 名前", "账号列表 ✓"},
        {"large", std::string(256 * 1024, 'x')},
    };
    EncryptedStore store(folder_);
    for (const auto& [key, value] : values) store.Set(key, value);
    // A second loop, so each value is read back after all the others have been written.
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.Has(key));
        EXPECT_EQ(store.Get(key), value);
    }
    // An absent key gives no value at all, which differs from the stored empty string above.
    EXPECT_EQ(store.Get("absent"), std::nullopt);
    EXPECT_FALSE(store.Has("absent"));
    EXPECT_FALSE(store.Has("Text")) << "keys are exact";

    store.Set("text", "replaced");
    EXPECT_EQ(store.Get("text"), "replaced");
    store.Delete("text");
    store.Delete("absent");
    EXPECT_FALSE(store.Has("text"));
    EXPECT_EQ(store.Get("text"), std::nullopt);
    // Seven values less the deleted one leave six rows. Neither replacing a value nor deleting an
    // absent key added or removed a row.
    EXPECT_EQ(RawRows(DatabaseFile()).All().size(), values.size() - 1);
}

TEST_F(EncryptedStoreTest, FilesHoldNeitherKeysNorValuesInTheClear) {
    {
        EncryptedStore store(folder_);
        store.Set("account-name-list", "player-secret-value");
        // Setting the same key twice keeps one row, hence two rows below for three calls.
        store.Set("account-name-list", "player-secret-value");
        store.Set("second", "player-secret-value");
        const auto rows = RawRows(DatabaseFile()).All();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NE(rows[0].second, rows[1].second) << "equal values under two keys must not look alike";
        for (const auto& [id, blob] : rows) {
            EXPECT_EQ(id.size(), 64u) << id;
            EXPECT_EQ(id.find("account"), std::string::npos);
        }
    }
    // Runs after the store has closed and covers every file in the folder, including any that
    // SQLite left beside the database.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string bytes = ReadBytes(entry.path());
        EXPECT_EQ(bytes.find("player-secret-value"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("account-name-list"), std::string::npos) << entry.path();
    }
}

TEST_F(EncryptedStoreTest, EverySealUsesAFreshNonce) {
    EncryptedStore store(folder_);
    store.Set("k", "same value");
    const std::string first = RawRows(DatabaseFile()).All().at(0).second;
    store.Set("k", "same value");
    const std::string second = RawRows(DatabaseFile()).All().at(0).second;
    ASSERT_EQ(first.size(), second.size());
    // Byte 0 is the format byte and bytes 1 to 12 are the nonce. A nonce must not repeat under the
    // same key, even when the same value is written again.
    EXPECT_NE(first.substr(1, 12), second.substr(1, 12));
    EXPECT_NE(first, second);
}

TEST_F(EncryptedStoreTest, ValuesSurviveReopeningTheFolder) {
    {
        EncryptedStore store(folder_);
        store.Set("token", "t-1");
        store.Set("gone", "x");
        store.Delete("gone");
    }
    EncryptedStore reopened(folder_);
    EXPECT_EQ(reopened.Get("token"), "t-1");
    EXPECT_FALSE(reopened.Has("gone"));
}

TEST_F(EncryptedStoreTest, OneStorePerFolderWhileInUse) {
    auto store = EncryptedStore::ForFolder(folder_);
    EXPECT_EQ(EncryptedStore::ForFolder(folder_), store);
    EXPECT_EQ(EncryptedStore::ForFolder(folder_ / ""), store) << "a trailing separator names the same folder";
    // The path is spelled differently but means the same folder, so it must give the same store;
    // two stores on one folder would each have their own connection and state.
    EXPECT_EQ(EncryptedStore::ForFolder(root_ / "." / "NativeSdk"), store);
    EXPECT_NE(EncryptedStore::ForFolder(root_ / "Other"), store);
    store->Set("k", "v");
    // Drops the test's last reference. The value read next has to be found whether or not the
    // store was closed in between.
    store.reset();
    auto again = EncryptedStore::ForFolder(folder_);
    EXPECT_EQ(again->Get("k"), "v");
}

TEST_F(EncryptedStoreTest, OpensOnFirstUseWithOwnerOnlyFiles) {
    EncryptedStore store(folder_);
    EXPECT_FALSE(fs::exists(folder_)) << "nothing is made before first use";
    // The first call, even one that only asks, creates the folder, the key and the database.
    EXPECT_FALSE(store.Has("k"));
    EXPECT_EQ(Mode(folder_), 0700u);
    EXPECT_EQ(Mode(KeyFile()), 0600u);
    EXPECT_EQ(Mode(DatabaseFile()), 0600u);
    EXPECT_EQ(fs::file_size(KeyFile()), 32u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++entries;
    // The key and the database make two; the other two leave room for files SQLite may keep beside
    // its database.
    EXPECT_LE(entries, 4u) << "no temporary key file is left behind";
}

TEST_F(EncryptedStoreTest, AWiderKeyFileModeIsNarrowedOnOpen) {
    {
        EncryptedStore store(folder_);
        store.Set("k", "v");
    }
    for (const unsigned wide : {0644u, 0640u, 0604u, 0666u}) {
        // Printed in decimal, so 0644 appears as 420 in a failure message.
        SCOPED_TRACE(wide);
        ASSERT_EQ(::chmod(KeyFile().c_str(), wide), 0);
        EncryptedStore store(folder_);
        // This read is what opens the store and narrows the mode, so the mode is checked after it.
        EXPECT_EQ(store.Get("k"), "v");
        EXPECT_EQ(Mode(KeyFile()), 0600u);
    }
}

TEST_F(EncryptedStoreTest, AChangedOrTruncatedRowIsRefused) {
    std::string id;
    std::string sealed;
    {
        EncryptedStore store(folder_);
        store.Set("token", "inner-token-value");
        // Taken while the table has one row, so row 0 is certainly the token's; "other" is added
        // afterwards.
        std::tie(id, sealed) = RawRows(DatabaseFile()).All().at(0);
        store.Set("other", "kept");
    }
    ASSERT_FALSE(id.empty());
    // The layout is 1 format byte, 12 nonce bytes, the ciphertext, which is as long as the value,
    // and a 16-byte tag: 1 + 12 + 17 + 16 = 46. The offsets in the cases depend on it.
    ASSERT_EQ(sealed.size(), 1u + 12u + std::string("inner-token-value").size() + 16u);

    // Takes the blob by value, so `sealed` stays whole and each case carries only its own damage.
    auto flip = [](std::string blob, std::size_t at) {
        blob[at] = static_cast<char>(blob[at] ^ 0x01);
        return blob;
    };
    const struct {
        const char* name;
        std::string blob;
    } cases[] = {
        {"a ciphertext bit", flip(sealed, 13)},
        {"a tag bit", flip(sealed, sealed.size() - 1)},
        {"a nonce bit", flip(sealed, 1)},
        {"the format byte", flip(sealed, 0)},
        {"the tag cut off", sealed.substr(0, sealed.size() - 16)},
        {"shorter than nonce and tag", sealed.substr(0, 20)},
        {"an empty value", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawRows(DatabaseFile()).Put(id, c.blob);
        // A new store for each case, so the damaged row is really read from disk.
        EncryptedStore store(folder_);
        EXPECT_THROW((void)store.Get("token"), std::runtime_error);
        // One bad row does not spoil the rest of the store.
        EXPECT_EQ(store.Get("other"), "kept");
    }
    // The refusals neither deleted the row nor changed the key.
    RawRows(DatabaseFile()).Put(id, sealed);
    EXPECT_EQ(EncryptedStore(folder_).Get("token"), "inner-token-value") << "the original row opens again";
}

TEST_F(EncryptedStoreTest, AValueMovedToAnotherKeysRowIsRefused) {
    std::string idA;
    std::string idB;
    {
        EncryptedStore store(folder_);
        store.Set("a", "value of a");
        // Read before "b" exists. The ids do not show which key they belong to, so the second one
        // is found below as the one that is not `idA`.
        idA = RawRows(DatabaseFile()).All().at(0).first;
        store.Set("b", "value of b");
        for (const auto& [id, blob] : RawRows(DatabaseFile()).All())
            if (id != idA) idB = id;
    }
    ASSERT_FALSE(idB.empty());
    {
        RawRows raw(DatabaseFile());
        std::string blobA;
        for (const auto& [id, blob] : raw.All())
            if (id == idA) blobA = blob;
        // The moved blob is complete and was sealed with the right key, so only a seal tied to its
        // own entry can expose it.
        raw.Put(idB, blobA);
    }
    EncryptedStore store(folder_);
    EXPECT_EQ(store.Get("a"), "value of a");
    EXPECT_THROW((void)store.Get("b"), std::runtime_error);
}

TEST_F(EncryptedStoreTest, AMissingKeyFileIsMadeAnewAndOldRowsNoLongerOpen) {
    {
        EncryptedStore store(folder_);
        store.Set("old", "under the first key");
    }
    const std::string firstKey = ReadBytes(KeyFile());
    // Only the key goes; the old row stays in the database.
    ASSERT_TRUE(fs::remove(KeyFile()));

    EncryptedStore store(folder_);
    store.Set("new", "under the second key");
    EXPECT_EQ(Mode(KeyFile()), 0600u);
    EXPECT_EQ(ReadBytes(KeyFile()).size(), 32u);
    EXPECT_NE(ReadBytes(KeyFile()), firstKey);
    EXPECT_EQ(store.Get("new"), "under the second key");
    EXPECT_FALSE(store.Has("old")) << "a row sealed with a lost key is not reported present";
    // A lost key makes the old value absent, whereas a damaged row throws. The entry can then be
    // written again as if new.
    EXPECT_EQ(store.Get("old"), std::nullopt);
    store.Set("old", "written again");
    EXPECT_EQ(store.Get("old"), "written again");
}

TEST_F(EncryptedStoreTest, AnUnusableKeyFileFailsEveryCallAndIsLeftAlone) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"too short", [](const fs::path& key) { fs::resize_file(key, 16); }},
        {"too long", [](const fs::path& key) { std::ofstream(key, std::ios::binary | std::ios::app) << 'x'; }},
        {"empty", [](const fs::path& key) { fs::resize_file(key, 0); }},
        {"a symbolic link to a key",
         [](const fs::path& key) {
             // The link leads to a complete, valid key, so the refusal is due to the link and not
             // to the content.
             fs::rename(key, key.string() + ".real");
             fs::create_symlink(key.string() + ".real", key);
         }},
        {"a folder",
         [](const fs::path& key) {
             fs::remove(key);
             fs::create_directory(key);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, such as a link or a folder in the key's place. The
        // store has to make the missing parent folder as well.
        fs::remove_all(root_);
        {
            EncryptedStore store(folder_);
            store.Set("k", "v");
        }
        c.spoil(KeyFile());
        // Looks at the entry itself without following a link, so a link replaced by a regular file
        // would be noticed.
        const auto before = fs::symlink_status(KeyFile()).type();
        // Only a regular file has its bytes compared; a folder has none, and reading a link would
        // show its target.
        const std::string bytesBefore = fs::is_regular_file(fs::symlink_status(KeyFile())) ? ReadBytes(KeyFile()) : "";

        EncryptedStore store(folder_);
        EXPECT_THROW(store.Set("k", "w"), std::runtime_error);
        // The calls after the first must fail as well: a failed opening must not leave the store
        // half usable.
        EXPECT_THROW((void)store.Get("k"), std::runtime_error);
        EXPECT_THROW((void)store.Has("k"), std::runtime_error);
        EXPECT_EQ(fs::symlink_status(KeyFile()).type(), before) << "the key file is not replaced";
        if (fs::is_regular_file(fs::symlink_status(KeyFile()))) {
            EXPECT_EQ(ReadBytes(KeyFile()), bytesBefore);
        }
    }
}

TEST_F(EncryptedStoreTest, CallsFromSeveralThreadsKeepTheirOwnValues) {
    auto store = EncryptedStore::ForFolder(folder_);
    constexpr int kThreads = 4;
    constexpr int kKeys = 40;
    std::vector<int> mismatches(kThreads, 0);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kKeys; ++i) {
                    const std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                    store->Set(key, key + "-value");
                    if (store->Get(key) != key + "-value") ++mismatches[static_cast<std::size_t>(t)];
                }
            });
    }
    // The threads were joined at the end of the block above, so the counts are final here.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << t;
    // 4 threads with 40 keys each make 160 rows: no write was lost and no two keys shared a row.
    EXPECT_EQ(RawRows(DatabaseFile()).All().size(), static_cast<std::size_t>(kThreads * kKeys));
}

}  // namespace
}  // namespace android
