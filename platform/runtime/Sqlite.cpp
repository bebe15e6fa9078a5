/*
 * Wraps an SQLite connection and its prepared statements in owning objects, turning failed calls
 * into SqliteError. A statement is prepared from an open connection, then bound, stepped until
 * Step returns false, and Reset before new values are bound. Columns are read only after Step has
 * returned true. The statement keeps a plain pointer to the connection for error messages and does
 * not own it.
 */
#include "Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace runtime {

namespace {

// The connection's message is more specific, so rc is used only when there is no connection.
[[noreturn]] void Throw(const char* what, sqlite3* db, int rc) {
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

SqliteDb SqliteDb::Open(const std::filesystem::path& file, bool noMutex) {
    SqliteDb db;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (noMutex ? SQLITE_OPEN_NOMUTEX : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &db.db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. It holds the message, which is
        // copied before Close releases it.
        const std::string message = db.db_ ? sqlite3_errmsg(db.db_) : sqlite3_errstr(rc);
        db.Close();
        throw SqliteError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db.db_, 5000);
    return db;
}

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        // Releases the connection held so far, which would otherwise leak when the pointer is
        // replaced.
        Close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

SqliteDb::~SqliteDb() { Close(); }

void SqliteDb::Close() {
    // close_v2 defers the close until statements still open are finalized, so the order in
    // which an owner drops its members does not matter.
    if (db_) sqlite3_close_v2(db_);
    // Clearing the pointer makes a second Close, or the destructor after it, do nothing.
    db_ = nullptr;
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    // The error text is allocated by SQLite, so it is copied and then released with sqlite3_free
    // before the throw.
    const std::string message = error ? error : (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_free(error);
    throw SqliteError("exec: " + message);
}

void SqliteDb::Checkpoint() {
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::string SqliteDb::ErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql, bool persistent) : db_(db.get()) {
    // The -1 reads sql up to its terminating zero. Only the first statement in the text is
    // compiled, as the null tail pointer discards where it ended.
    const int rc = sqlite3_prepare_v3(db_, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        Throw("prepare", db_, rc);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Finalizing a null statement is a no-op, so a default-constructed or moved-from target
        // needs no test.
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

// SQLITE_MISUSE shows up in the message only if db_ is null; otherwise the connection's last error
// is reported.
void SqliteStatement::Fail(const char* what) const { Throw(what, db_, SQLITE_MISUSE); }

void SqliteStatement::Reset() {
    // The result is ignored because it repeats the error of the last step, which Step has already
    // thrown. Resetting alone keeps the bindings, hence the second call.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may expire
    // afterwards. A view whose data pointer is null binds SQL NULL.
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail("bind");
}

void SqliteStatement::BindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail("bind");
}

void SqliteStatement::BindInt(int index, int value) {
    if (sqlite3_bind_int(stmt_, index, value) != SQLITE_OK) Fail("bind");
}

void SqliteStatement::BindDouble(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail("bind");
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Every other code ends here, including a lock that outlasted the busy time-out.
    Fail("step");
}

// SQLite converts other types as needed: NULL reads as 0, and a wider integer keeps only its lower
// 32 bits.
int SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int(stmt_, column); }
double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::ColumnText(int column) const {
    // The text is fetched before its length, since the conversion to UTF-8 can change the byte
    // count. Using that count preserves embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string SqliteStatement::ColumnBlob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for NULL and for a zero-length blob, so both come back as an
    // empty string.
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace runtime
