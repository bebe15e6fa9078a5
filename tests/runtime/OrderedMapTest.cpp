/*
 * Checks that an OrderedMap iterates in insertion order while still finding entries by key.
 * Assigning to a present key keeps its place; erasing and adding it again moves it to the end.
 * Copies must be fully separate.
 */
#include "OrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

std::vector<std::string> Keys(const OrderedMap<std::string, int>& m) {
    std::vector<std::string> k;
    for (const auto& [key, value] : m) k.push_back(key);
    return k;
}

TEST(OrderedMapTest, InsertionOrderSurvivesAssignAndErase) {
    OrderedMap<std::string, int> m;
    m["c"] = 1;
    m["a"] = 2;
    m.insert_or_assign("b", 3);
    m.insert_or_assign("c", 10);  // keeps its place
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(m.at("c"), 10);
    EXPECT_EQ(m.erase("a"), 1u);
    EXPECT_EQ(m.erase("a"), 0u);
    m["a"] = 4;  // goes to the end after removal
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(m.contains("b"));
    EXPECT_FALSE(m.contains("z"));
    EXPECT_EQ(m.find("z"), m.end());
    // at throws for an absent key, whereas operator[] adds one.
    EXPECT_THROW(m.at("z"), std::out_of_range);
    EXPECT_EQ(m.size(), 3u);
}

TEST(OrderedMapTest, CopyHasItsOwnIndex) {
    OrderedMap<std::string, int> m{{"x", 1}, {"y", 2}};
    OrderedMap<std::string, int> copy = m;
    // Changing each map after the copy would show up in the other if they shared entries or
    // positions.
    m.erase("x");
    copy.find("y")->second = 20;
    EXPECT_EQ(Keys(copy), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(m.at("y"), 2);
    EXPECT_EQ(copy.at("y"), 20);
    // erase returns the entry after the removed one, here "y".
    auto it = copy.erase(copy.find("x"));
    EXPECT_EQ(it->first, "y");
    EXPECT_FALSE(copy.contains("x"));
}

}  // namespace
}  // namespace runtime
