#include <gtest/gtest.h>

#include "FormatUtil.h"

using zantrel::FormatUtil;

TEST(FormatUtil, FormatNumber1) {
    const std::pair<int64_t, const char*> cases[] = {
        {99999, "99999"},        {100000, "10万"},
        {99999999, "9999万"},    {-7, "-7"},
        {-1000000, "-1000000"},  {105000000, "1.05亿"},
        {100000000, "1.00亿"},   {123456789, "1.23亿"},
        {1999999999, "19.99亿"}, {0, "0"},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(FormatUtil::FormatNumber1(n), expected) << n;
}

TEST(FormatUtil, TruncateByLengthWeighsIdeographsDouble) {
    struct Case {
        const char* text;
        int limit;
        const char* expected;
    };
    const Case cases[] = {
        {"中文abc", 3, "中"},
        {"abc", 3, "abc"},
        {"abc", 0, ""},
        {"", 5, ""},
        {"a中b", 2, "a"},
        {"a中b", 3, "a中"},
        {"中文", 4, "中文"},
        {"ｱ한", 1, "ｱ"},               // outside U+4E00..U+9FFF weighs 1
        {"\xF0\x9F\x98\x80x", 1, ""},  // a surrogate pair is never split
        {"\xF0\x9F\x98\x80x", 2, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtil::TruncateByLength(c.text, c.limit), c.expected) << c.text << "/" << c.limit;
}
