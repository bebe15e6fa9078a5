/*
 * Checks the conversions from double to integer and from text to numbers, with most cases placed
 * right at the limits of a type. The Try functions report failure through an empty result, while
 * the Or, Saturating and rounding functions always hand back a number. Text is read by fixed
 * rules, with a point for decimals and commas for groups.
 */
#include "Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace runtime {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ConvertTest, CheckedToInteger) {
    EXPECT_EQ(TryToInt32(2.9), 2);
    EXPECT_EQ(TryToInt32(-2.9), -2);
    // The fraction is dropped before the range counts, so 2147483647.9 still fits while
    // 2147483648.0 does not.
    EXPECT_EQ(TryToInt32(2147483647.9), 2147483647);
    EXPECT_EQ(TryToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_FALSE(TryToInt32(2147483648.0));
    EXPECT_FALSE(TryToInt32(-2147483649.0));
    EXPECT_FALSE(TryToInt32(std::nan("")));
    EXPECT_FALSE(TryToInt32(kInf));
    // This is 2^63, one more than INT64_MAX; its negative is exactly INT64_MIN and fits.
    EXPECT_FALSE(TryToInt64(9223372036854775808.0));
    EXPECT_EQ(TryToInt64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(ToInt32Or(std::nan(""), -7), -7);
    EXPECT_EQ(SaturatingToInt32(1e12), INT32_MAX);
    EXPECT_EQ(SaturatingToInt32(-kInf), INT32_MIN);
    EXPECT_EQ(SaturatingToInt32(std::nan("")), 0);
}

TEST(ConvertTest, Rounding) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
    const std::pair<double, int> even[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.4999, 1}, {-1.6, -2}};
    for (const auto& [v, r] : even) EXPECT_EQ(RoundToInt32(v), r) << v;
    EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3.0);
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3.0);
    EXPECT_EQ(FloorToInt32(-0.5), -1);
    EXPECT_EQ(CeilToInt32(0.1), 1);
    EXPECT_EQ(RoundToInt32(std::nan("")), 0);
}

TEST(ConvertTest, ParseIntegers) {
    EXPECT_EQ(TryParseInt32(" 42 "), 42);
    EXPECT_EQ(TryParseInt32("\t-17\n"), -17);
    EXPECT_EQ(TryParseInt32("+5"), 5);
    EXPECT_EQ(TryParseInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(TryParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(TryParseUInt64("18446744073709551615"), UINT64_MAX);
    // The last entry is a full-width digit: only ASCII digits count.
    const char* bad[] = {"", " ", "2147483648", "1 2", "1.0", "0x10", "--1", "+", "1,000", "１"};
    for (const char* b : bad) EXPECT_FALSE(TryParseInt32(b)) << b;
    EXPECT_FALSE(TryParseUInt32("-1"));
    EXPECT_FALSE(TryParseUInt64("18446744073709551616"));
}

TEST(ConvertTest, ParseDoubleInvariant) {
    EXPECT_EQ(TryParseDouble("1.5"), 1.5);
    // Group commas are dropped, but one may not lead the number, as ",1" below shows.
    EXPECT_EQ(TryParseDouble(" -1,234.25 "), -1234.25);
    EXPECT_EQ(TryParseDouble(".5"), 0.5);
    EXPECT_EQ(TryParseDouble("1e3"), 1000.0);
    EXPECT_EQ(TryParseDouble("0.1"), 0.1);
    // A value too large becomes infinity and one too small becomes zero; neither counts as a parse
    // failure.
    EXPECT_EQ(TryParseDouble("1e400"), kInf);
    EXPECT_EQ(TryParseDouble("-1e400"), -kInf);
    EXPECT_EQ(TryParseDouble("1e-400"), 0.0);
    EXPECT_EQ(TryParseDouble("-Infinity"), -kInf);
    EXPECT_EQ(TryParseDouble("∞"), kInf);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*TryParseDouble("NaN")));
    const char* bad[] = {"", ".", "1e", "1,5e", "abc", "1.2.3", ",1", "1 .5", "0x1p3"};
    for (const char* b : bad) EXPECT_FALSE(TryParseDouble(b)) << b;
    EXPECT_EQ(TryParseFloat("0.1"), 0.1f);
    EXPECT_EQ(TryParseBool(" true "), true);
    EXPECT_EQ(TryParseBool("False"), false);
    EXPECT_FALSE(TryParseBool("yes"));
}

}  // namespace
}  // namespace runtime
