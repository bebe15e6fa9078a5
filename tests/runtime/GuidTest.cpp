/*
 * Checks that new GUIDs are random version 4 values, that their text forms agree with each other,
 * and that parsing takes those forms back and refuses near misses. Inputs are made by altering the
 * text of a fresh GUID, so no fixed value is needed.
 */
#include "Guid.h"

#include "FormatError.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace runtime {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

TEST(GuidTest, NewGuidIsVersion4InBothForms) {
    const Guid g = Guid::NewGuid();
    const std::string n = g.ToString();
    ASSERT_EQ(n.size(), 32u);
    for (char c : n) EXPECT_TRUE(IsLowerHex(c)) << n;
    // Digit 12 holds the version. Digit 16 holds the variant, whose top bits are 10, leaving 8, 9,
    // a or b.
    EXPECT_EQ(n[12], '4');
    EXPECT_NE(std::string("89ab").find(n[16]), std::string::npos) << n;

    const std::string d = g.ToString('D');
    ASSERT_EQ(d.size(), 36u);
    EXPECT_EQ(
        d, n.substr(0, 8) + "-" + n.substr(8, 4) + "-" + n.substr(12, 4) + "-" + n.substr(16, 4) + "-" + n.substr(20));
    EXPECT_EQ(g.ToString('B'), "{" + d + "}");
    EXPECT_THROW(g.ToString('Z'), FormatError);
}

TEST(GuidTest, ParseAcceptsKnownFormsOnly) {
    const Guid g = Guid::NewGuid();
    for (char f : {'N', 'D', 'B', 'P'}) EXPECT_EQ(Guid::Parse(g.ToString(f)), g) << f;
    std::string upper = g.ToString('D');
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Guid::Parse(upper), g);
    const std::string d = g.ToString('D');
    EXPECT_FALSE(Guid::Parse(d.substr(1)));
    // Brackets must match; the next two cases break a dash position and use a letter beyond f.
    EXPECT_FALSE(Guid::Parse("{" + d + ")"));
    EXPECT_FALSE(Guid::Parse(d.substr(0, 8) + "x" + d.substr(9)));
    EXPECT_FALSE(Guid::Parse(std::string(32, 'g')));
    EXPECT_TRUE(Guid::Parse(std::string(32, '0'))->IsEmpty());
}

TEST(GuidTest, ManyAreDistinct) {
    std::unordered_set<Guid> seen;
    // insert reports false for a value already present, so a single repeat fails the test.
    for (int i = 0; i < 10000; ++i) EXPECT_TRUE(seen.insert(Guid::NewGuid()).second);
}

}  // namespace
}  // namespace runtime
