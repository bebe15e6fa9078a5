#include "PlayerPrefs.h"

#include <filesystem>
#include <mutex>

#include "Application.h"
#include "Debug.h"
#include "Sqlite.h"

namespace engine {

namespace {

enum Kind { kInt = 1, kFloat = 2, kString = 3 };

class Store {
public:
    std::mutex mutex;

    // Opens the file for the current persistent data folder; false when it cannot be used.
    bool ensureOpen() {
        std::string want = currentPath();
        if (db_ && path_ == want) return true;
        close();
        if (want == failedPath_) return false;
        try {
            db_ = runtime::SqliteDb::Open(want);
            db_.Exec(
                "PRAGMA journal_mode=WAL;"
                "PRAGMA synchronous=NORMAL;"
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);");
            get_ = runtime::SqliteStatement(db_, "SELECT kind, value FROM prefs WHERE key = ?1", true);
            set_ =
                runtime::SqliteStatement(db_,
                                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                         true);
            del_ = runtime::SqliteStatement(db_, "DELETE FROM prefs WHERE key = ?1", true);
            delAll_ = runtime::SqliteStatement(db_, "DELETE FROM prefs", true);
        } catch (const runtime::SqliteError& e) {
            Debug::LogError("PlayerPrefs: cannot open " + want + ": " + e.what());
            close();
            failedPath_ = want;
            return false;
        }
        path_ = want;
        failedPath_.clear();
        return true;
    }

    void close() {
        get_ = {};
        set_ = {};
        del_ = {};
        delAll_ = {};
        db_.Close();
        path_.clear();
    }

    void forgetFailure() { failedPath_.clear(); }

    static std::string currentPath() {
        return (std::filesystem::path(Application::persistentDataPath()) / "prefs.sqlite3").string();
    }

    // Runs fn with the lookup statement positioned on the key's row; false when there is none.
    template <class F>
    bool lookup(std::string_view key, F&& fn) {
        if (!ensureOpen()) return false;
        return run("read", get_, [&] {
            get_.BindText(1, key);
            if (!get_.Step()) return false;
            fn(get_);
            return true;
        });
    }

    template <class Bind>
    void write(std::string_view key, int kind, Bind&& bindValue) {
        if (!ensureOpen()) return;
        run("write", set_, [&] {
            set_.BindText(1, key);
            set_.BindInt(2, kind);
            bindValue(set_, 3);
            set_.Step();
            return true;
        });
    }

    void remove(std::string_view key) {
        if (!ensureOpen()) return;
        run("delete", del_, [&] {
            del_.BindText(1, key);
            del_.Step();
            return true;
        });
    }

    void removeAll() {
        if (!ensureOpen()) return;
        run("delete", delAll_, [&] {
            delAll_.Step();
            return true;
        });
    }

    void checkpoint() {
        if (ensureOpen()) db_.Checkpoint();
    }

private:
    // One use of a kept statement: reset before and after, a failure logged and counted as false.
    template <class F>
    bool run(const char* what, runtime::SqliteStatement& statement, F&& use) {
        statement.Reset();
        bool result = false;
        try {
            result = use();
        } catch (const runtime::SqliteError& e) {
            Debug::LogError(std::string("PlayerPrefs: ") + what + " failed: " + e.what());
        }
        statement.Reset();
        return result;
    }

    // Members go in reverse order, so the statements are finalized before the connection closes.
    runtime::SqliteDb db_;
    runtime::SqliteStatement get_;
    runtime::SqliteStatement set_;
    runtime::SqliteStatement del_;
    runtime::SqliteStatement delAll_;
    std::string path_;
    std::string failedPath_;  // logged once, retried after Close()
};

Store& S() {
    static Store store;
    return store;
}

}  // namespace

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(S().mutex);
    S().write(key, kString, [value](runtime::SqliteStatement& s, int i) { s.BindText(i, value); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(S().mutex);
    std::string result(defaultValue);
    S().lookup(key, [&](const runtime::SqliteStatement& s) {
        if (s.ColumnInt(0) == kString) result = s.ColumnText(1);
    });
    return result;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    std::lock_guard lock(S().mutex);
    S().write(key, kInt, [value](runtime::SqliteStatement& s, int i) { s.BindInt(i, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(S().mutex);
    int result = defaultValue;
    S().lookup(key, [&](const runtime::SqliteStatement& s) {
        if (s.ColumnInt(0) == kInt) result = s.ColumnInt(1);
    });
    return result;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(S().mutex);
    S().write(key, kFloat,
              [value](runtime::SqliteStatement& s, int i) { s.BindDouble(i, static_cast<double>(value)); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(S().mutex);
    float result = defaultValue;
    S().lookup(key, [&](const runtime::SqliteStatement& s) {
        if (s.ColumnInt(0) == kFloat) result = static_cast<float>(s.ColumnDouble(1));
    });
    return result;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(S().mutex);
    return S().lookup(key, [](const runtime::SqliteStatement&) {});
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(S().mutex);
    S().remove(key);
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(S().mutex);
    S().removeAll();
}

void PlayerPrefs::Save() {
    std::lock_guard lock(S().mutex);
    S().checkpoint();
}

void PlayerPrefs::Close() {
    std::lock_guard lock(S().mutex);
    S().close();
    S().forgetFailure();
}

std::string PlayerPrefs::path() { return Store::currentPath(); }

}  // namespace engine
