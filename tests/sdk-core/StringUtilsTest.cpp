#include "Crypto/TolvaStringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace zantrel {
namespace {

TEST(TolvaStringUtilsTest, EmailTable) {
    struct Row {
        const char* value;
        bool match;
        const char* why;
    };
    const Row rows[] = {
        {"ab@example.com", true, "plain address"},
        {"a@example.com", false, "one character before the at sign"},
        {"a|b@example.com", true, "a vertical bar is a literal in the second class"},
        {"a-b_c.d@example.com", true, "dash, underscore and dot after the first character"},
        {"-ab@example.com", false, "the first character must be a letter or digit"},
        {"ab@EXAMPLE.com", true, "upper case before the last separator"},
        {"ab@mail-server.example.org", true, "a dashed label"},
        {"ab@example.COM", false, "the last part is lower case only"},
        {"ab@example.c", false, "the last part needs two letters"},
        {"ab@example#com", true, "the separator is any character"},
        {"ab@examplecom", true, "letters only: a letter serves as the separator (the pattern holds)"},
        {"ab@abc", false, "too short to split into label, separator and two letters"},
        {"ab@example.com\n", false, "nothing after the end, not even a line feed"},
        {"ab@exa\nmple.com", false, "a line feed is no separator"},
        {"ab@example\xF0\x9F\x98\x80"
         "com",
         false, "a character beyond the BMP is two units nothing accepts"},
        {"ab@example\xC3\xA9"
         "com",
         true, "a BMP character is a separator"},
        {"ab@@example.com", false, "two at signs"},
        {"", false, "empty"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TolvaStringUtils::IsMatchEmail(std::string_view(row.value)), row.match) << row.why;
    EXPECT_FALSE(TolvaStringUtils::IsMatchEmail(std::nullopt));
}

TEST(TolvaStringUtilsTest, EmailCheckOnHostileInputIsLinear) {
    // Inputs that make a backtracking engine retry the nested group exponentially.
    const std::string label(2500, 'a');
    std::string dashed;
    for (int i = 0; i < 1250; ++i) dashed += "a-";
    const std::string hostile[] = {
        "aa@" + label + label + "!",             // no last part at all
        "aa@" + dashed + dashed + "A",           // dashes feeding the optional group
        std::string(5120, 'a') + "@",            // nothing after the at sign
        "aa@" + std::string(5120, '.') + "COM",  // every character a separator candidate
    };
    for (const auto& input : hostile) {
        ASSERT_GE(input.size(), 5000u);
        EXPECT_FALSE(TolvaStringUtils::IsMatchEmail(input));
    }
    EXPECT_TRUE(TolvaStringUtils::IsMatchEmail("aa@" + label + ".com"));
}

TEST(TolvaStringUtilsTest, PhoneCountsCharacters) {
    EXPECT_TRUE(TolvaStringUtils::IsMatchPhone(std::string_view("1380013800a")));
    EXPECT_TRUE(TolvaStringUtils::IsMatchPhone(std::string_view("一二三四五六七八九十百")));
    EXPECT_FALSE(TolvaStringUtils::IsMatchPhone(std::string_view("1380013800")));
    EXPECT_FALSE(TolvaStringUtils::IsMatchPhone(std::string_view("138001380000")));
    EXPECT_FALSE(TolvaStringUtils::IsMatchPhone(std::nullopt));
}

}  // namespace
}  // namespace zantrel
