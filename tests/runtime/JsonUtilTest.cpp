/*
 * Checks that the typed JSON readers answer a missing key or a wrong type with an empty result,
 * and that parsing reports bad text the same way.
 */
#include "JsonUtil.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(JsonUtilTest, TypedReadersNeverThrow) {
    const auto j = ParseJson(R"({"s":"x","i":-3,"u":18446744073709551615,"d":2.5,"whole":4.0,"b":true,"n":null})");
    ASSERT_TRUE(j);
    EXPECT_EQ(GetString(*j, "s"), "x");
    EXPECT_FALSE(GetString(*j, "i"));
    EXPECT_EQ(GetInt64(*j, "i"), -3);
    EXPECT_FALSE(GetInt64(*j, "u"));  // beyond int64
    EXPECT_FALSE(GetInt64(*j, "d"));
    // A double counts as an integer when it has no fraction: 4.0 is read as 4, while 2.5 is
    // refused.
    EXPECT_EQ(GetInt64(*j, "whole"), 4);
    EXPECT_EQ(GetDouble(*j, "i"), -3.0);
    EXPECT_EQ(GetDouble(*j, "d"), 2.5);
    EXPECT_EQ(GetBool(*j, "b"), true);
    EXPECT_FALSE(GetBool(*j, "n"));
    EXPECT_FALSE(GetString(*j, "missing"));
    // An array has no keys, yet the lookup must still not throw.
    EXPECT_FALSE(GetString(Json::array({1}), "s"));
}

TEST(JsonUtilTest, ParseKeepsOrderAndRejectsBadText) {
    const auto j = ParseJson(R"({"z":1,"a":2})");
    ASSERT_TRUE(j);
    // A map sorted by key would put "a" first.
    EXPECT_EQ(j->dump(), R"({"z":1,"a":2})");
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{} x"}) EXPECT_FALSE(ParseJson(bad)) << bad;
}

}  // namespace
}  // namespace runtime
