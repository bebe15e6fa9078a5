#include "Sqlite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using runtime::SqliteDb;
using runtime::SqliteError;
using runtime::SqliteStatement;

TEST(Sqlite, StatementsBindStepReadAndAreReusedAfterReset) {
    SqliteDb db = SqliteDb::Open(":memory:");
    db.Exec("CREATE TABLE t(k TEXT PRIMARY KEY NOT NULL, i INTEGER, d REAL, b BLOB);");
    SqliteStatement put(db, "INSERT INTO t(k, i, d, b) VALUES(?1, ?2, ?3, ?4)", true);
    const std::string blob("a\0b", 3);
    for (int n = 0; n < 2; ++n) {
        put.Reset();
        put.BindText(1, "key" + std::to_string(n));
        put.BindInt(2, n - 7);
        put.BindDouble(3, 0.25 * n);
        put.BindBlob(4, blob);
        EXPECT_FALSE(put.Step());
    }
    SqliteStatement get(db, "SELECT i, d, b, k FROM t WHERE k = ?1");
    get.BindText(1, "key1");
    ASSERT_TRUE(get.Step());
    EXPECT_EQ(get.ColumnInt(0), -6);
    EXPECT_EQ(get.ColumnDouble(1), 0.25);
    EXPECT_EQ(get.ColumnBlob(2), blob);
    EXPECT_EQ(get.ColumnText(3), "key1");
    EXPECT_FALSE(get.Step());
    get.Reset();
    get.BindText(1, "none");
    EXPECT_FALSE(get.Step());

    // A statement moved elsewhere still works; the moved-from one is empty.
    SqliteStatement moved = std::move(get);
    EXPECT_FALSE(static_cast<bool>(get));
    moved.Reset();
    moved.BindText(1, "key0");
    EXPECT_TRUE(moved.Step());
}

TEST(Sqlite, FailuresThrowWithWhatFailedAndSqlitesMessage) {
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const SqliteError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { SqliteDb::Open("/nonexistent-folder-of-this-test/db.sqlite3"); }).rfind("cannot open ", 0),
              0u);

    SqliteDb db = SqliteDb::Open(":memory:");
    db.Exec("CREATE TABLE t(k TEXT PRIMARY KEY NOT NULL);");
    EXPECT_NE(message([&] { db.Exec("NOT SQL"); }).find("exec: "), std::string::npos);
    const std::string prepared = message([&] { SqliteStatement bad(db, "SELECT x FROM nowhere"); });
    EXPECT_NE(prepared.find("prepare: no such table"), std::string::npos) << prepared;
    SqliteStatement put(db, "INSERT INTO t(k) VALUES(?1)");
    put.BindText(1, "same");
    EXPECT_FALSE(put.Step());
    put.Reset();
    put.BindText(1, "same");
    EXPECT_NE(message([&] { put.Step(); }).find("step: UNIQUE constraint failed"), std::string::npos);
    EXPECT_NE(message([&] { put.BindInt(9, 1); }).find("bind: "), std::string::npos);
}

}  // namespace
