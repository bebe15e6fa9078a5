#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

// A failed SQLite call; what() is "<what>: <SQLite's message>".
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open database connection, closed when the object goes. Move-only. Not thread-safe: the
// owner serialises its use (PlayerPrefs and the encrypted store each hold a mutex).
class SqliteDb {
public:
    SqliteDb() = default;
    // Opens the file for reading and writing, creating it when missing, with a 5 s busy time-out.
    // `noMutex` opens it without SQLite's own connection mutex. Throws SqliteError.
    static SqliteDb Open(const std::filesystem::path& file, bool noMutex = false);

    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    explicit operator bool() const { return db_ != nullptr; }
    sqlite3* get() const { return db_; }
    void Close();

    // Runs one or more statements without results. Throws SqliteError.
    void Exec(const char* sql);
    // A passive WAL checkpoint; failures are ignored (the next one catches up).
    void Checkpoint();
    std::string ErrorMessage() const;

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement of a database that outlives it. Move-only.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // `persistent`: the statement is kept and reused for the life of the connection.
    SqliteStatement(const SqliteDb& db, const char* sql, bool persistent = false);  // throws SqliteError
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    explicit operator bool() const { return stmt_ != nullptr; }

    // Back to the start with every parameter unbound, for the next use.
    void Reset();
    // Parameters count from 1; values are copied. Throw SqliteError.
    void BindText(int index, std::string_view text);
    void BindBlob(int index, std::string_view bytes);
    void BindInt(int index, int value);
    void BindDouble(int index, double value);
    // True with a row to read, false when done. Throws SqliteError.
    bool Step();

    // Columns count from 0.
    int ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::string ColumnBlob(int column) const;

private:
    [[noreturn]] void Fail(const char* what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace runtime
