/*
 * Checks how a table of per-path faults picks an entry, counts down its use and is filled from
 * JSON. Each test starts with an empty table, fills it through Set or Load, then passes request
 * paths to Take; an empty result means that no fault applies. Take is more than a lookup: a
 * matching call uses up one of the fault's firstN turns, so the order and number of calls matter.
 */
#include "FaultTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using devserver::Fault;
using devserver::FaultTable;

TEST(FaultTable, ExactPathWinsOverPrefixAndLongerPrefixOverShorter) {
    FaultTable table;
    table.Set("/a/*", Fault{.status = 501});
    table.Set("/a/b/*", Fault{.status = 502});
    table.Set("/a/b/c", Fault{.status = 503});
    EXPECT_EQ(table.Take("/a/b/c")->status, 503);
    EXPECT_EQ(table.Take("/a/b/d")->status, 502);
    EXPECT_EQ(table.Take("/a/x")->status, 501);
    EXPECT_FALSE(table.Take("/b").has_value());
    EXPECT_FALSE(table.Take("/a").has_value());  // "/a/*" needs the slash
}

TEST(FaultTable, FirstNCountsOnlyMatchingRequestsAndSetRestartsTheCount) {
    FaultTable table;
    table.Set("/x", Fault{.status = 500, .firstN = 2});
    EXPECT_TRUE(table.Take("/x").has_value());
    // A miss on another path uses no turn: with firstN 2, the /x calls on both sides of it get the
    // fault and the third gets nothing.
    EXPECT_FALSE(table.Take("/y").has_value());
    EXPECT_TRUE(table.Take("/x").has_value());
    EXPECT_FALSE(table.Take("/x").has_value());
    // Setting the same path again replaces the used-up entry, so its single new turn is available
    // at once.
    table.Set("/x", Fault{.status = 500, .firstN = 1});
    EXPECT_TRUE(table.Take("/x").has_value());
    EXPECT_FALSE(table.Take("/x").has_value());
}

TEST(FaultTable, LoadsEveryKeyFromJson) {
    FaultTable table;
    table.Load(nlohmann::json::parse(R"({"faults": [
        {"path": "/all", "hold": true, "delayMs": 5, "drop": true, "status": 404, "emptyBody": true,
         "truncateAt": 7, "corruptAt": 4, "bytesPerSecond": 1000, "stallAfter": 9, "firstN": 3},
        {"path": "/plain"}]})"));
    std::optional<Fault> all = table.Take("/all");
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->hold);
    EXPECT_EQ(all->delay.count(), 5);
    EXPECT_TRUE(all->drop);
    EXPECT_EQ(all->status, 404);
    EXPECT_TRUE(all->emptyBody);
    EXPECT_EQ(all->truncateAt, 7u);
    EXPECT_EQ(all->corruptAt, 4u);
    EXPECT_EQ(all->bytesPerSecond, 1000u);
    EXPECT_EQ(all->stallAfter, 9u);
    EXPECT_EQ(all->firstN, 3);
    std::optional<Fault> plain = table.Take("/plain");
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->hold || plain->drop || plain->emptyBody || plain->status || plain->truncateAt ||
                 plain->corruptAt || plain->bytesPerSecond || plain->stallAfter);
}

TEST(FaultTable, BadJsonIsRefusedWholeAndLeavesTheTableAlone) {
    const char* bad[] = {
        R"([{"path": "/ok", "status": 500}, {"path": "/x", "colour": "red"}])",
        R"([{"path": "/x", "status": "500"}])",
        R"([{"path": "/x", "status": 99}])",
        R"([{"path": "/x", "delayMs": -1}])",
        R"([{"status": 500}])",
        R"([{"path": "/x", "bytesPerSecond": 0}])",
        R"([{"path": "/x", "stallAfter": -5}])",
        R"([{"path": "/x", "corruptAt": "1"}])",
        R"({"rules": []})",
        R"("faults")",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        FaultTable table;
        // Each text is well-formed JSON, so the exception comes from Load's own checks, not from
        // the parser.
        EXPECT_THROW(table.Load(nlohmann::json::parse(text)), std::invalid_argument);
        // This matters for the first text, where a good /ok entry stands before the bad one:
        // finding it here would mean Load stored entries before checking the whole list.
        EXPECT_FALSE(table.Take("/ok").has_value());
    }
}

}  // namespace
