/*
 * Checks number formatting and composite format strings against the text that .NET gives under the
 * invariant culture. Tables pair a value and a format with the expected text, and a failing row
 * prints both. Width, precision and rounding are checked for doubles, floats and integers
 * separately, since each type follows rules of its own. Formats that are malformed or do not suit
 * the type must throw FormatError.
 */
#include "Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace runtime {
namespace {

// An empty format asks for the default text of the value.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(FormatTest, DoubleFormatsMatchInvariantCulture) {
    const double inf = std::numeric_limits<double>::infinity();
    // P multiplies by 100 first, so 12.3456 with P0 is 1234.56 and rounds to 1,235 %. E writes at
    // least three exponent digits, G at least two. G2 turns to an exponent for 123.456, whose
    // three integer digits exceed the precision, but keeps 0.0001234 plain. A negative value that
    // rounds to zero keeps its sign, and infinity ignores the precision.
    const DoubleCase cases[] = {
        // Midpoints of the exact binary value round half away from zero.
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {0.125, "F2", "0.13"},
        {-0.125, "F2", "-0.13"},
        {2.25, "F1", "2.3"},
        // Not midpoints once stored: 1.005 and 2.675 are slightly below.
        {1.005, "F2", "1.00"},
        {2.675, "F2", "2.67"},
        {0.0, "F2", "0.00"},
        {5.0, "F", "5.00"},
        {-0.001, "F2", "-0.00"},
        {0.004, "F2", "0.00"},
        {9.995, "F2", "9.99"},
        {9.9951, "F2", "10.00"},
        // Large values print every integer digit.
        {1e15, "F2", "1000000000000000.00"},
        {123456789.125, "F2", "123456789.13"},
        {1e20, "F0", "100000000000000000000"},
        {1234.5, "N2", "1,234.50"},
        {1234567.891, "N0", "1,234,568"},
        {-1234567.891, "N1", "-1,234,567.9"},
        {999.999, "N2", "1,000.00"},
        {0.5, "N0", "1"},
        {0.125, "P2", "12.50 %"},
        {-0.125, "P1", "-12.5 %"},
        {0.12345, "P2", "12.35 %"},
        {12.3456, "P0", "1,235 %"},
        {1234.5678, "E2", "1.23E+003"},
        {1234.5678, "e3", "1.235e+003"},
        {-0.00012, "E", "-1.200000E-004"},
        {0.0, "E2", "0.00E+000"},
        {1.0 / 3, "G3", "0.333"},
        {123.456, "G2", "1.2E+02"},
        {0.0001234, "G2", "0.00012"},
        // Default text: shortest round trip.
        {0.1, "", "0.1"},
        {100.0, "", "100"},
        {-60.0, "", "-60"},
        {1.0 / 3, "", "0.3333333333333333"},
        {1e16, "", "10000000000000000"},
        {1e20, "", "1E+20"},
        {123456789012345680.0, "", "1.2345678901234568E+17"},
        {0.0001, "", "0.0001"},
        {1e-5, "", "1E-05"},
        {1.5e-300, "G", "1.5E-300"},
        {0.1, "R", "0.1"},
        {-0.0, "", "-0"},
        {std::nan(""), "", "NaN"},
        {inf, "F2", "Infinity"},
        {-inf, "", "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
}

TEST(FormatTest, FloatUsesItsOwnShortestText) {
    // The shortest text that reads back as the same float; widened to double first, the value
    // would print as 0.10000000149011612.
    EXPECT_EQ(ToString(0.1f), "0.1");
    EXPECT_EQ(ToString(16777216.0f), "16777216");
    EXPECT_EQ(ToString(1e10f), "1E+10");
    // The float's exact value decides the rounding: 0.3f is 0.300000011920928955078125.
    EXPECT_EQ(ToString(0.3f, "F8"), "0.30000001");
    EXPECT_EQ(Format("￥{0:F2}", 600 / 100.0f), "￥6.00");
}

// The value is held as 64 bits, and bits tells how wide the original type was, which matters for
// the hex of negatives.
struct IntCase {
    int64_t value;
    int bits;
    const char* format;
    const char* expected;
};

TEST(FormatTest, IntegerFormats) {
    // D counts digits without the sign, so -5 with D2 is -05. X shows two's complement at the
    // given width: -1 is ffff in 16 bits and FFFFFFFF in 32. INT64_MIN is here because it has no
    // positive counterpart in int64_t, so code that simply negates it would overflow.
    const IntCase cases[] = {
        {-5, 32, "D2", "-05"},
        {5, 32, "D2", "05"},
        {123, 32, "D2", "123"},
        {0, 32, "D3", "000"},
        {-1, 32, "X", "FFFFFFFF"},
        {-1, 16, "x", "ffff"},
        {-1, 64, "X", "FFFFFFFFFFFFFFFF"},
        {255, 32, "x4", "00ff"},
        {1234567, 32, "N0", "1,234,567"},
        {-1234567, 32, "N0", "-1,234,567"},
        {5, 32, "F2", "5.00"},
        {1, 32, "P0", "100 %"},
        {12345, 32, "E2", "1.23E+004"},
        {12345, 32, "G3", "1.23E+04"},
        {12355, 32, "G4", "1.236E+04"},
        {INT64_MIN, 64, "", "-9223372036854775808"},
        {INT64_MIN, 64, "N0", "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSigned(c.value, c.bits, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
    }
    // Here the width comes from the argument's type, so -2 gives four hex digits.
    EXPECT_EQ(ToString(static_cast<int16_t>(-2), "X"), "FFFE");
    EXPECT_EQ(ToString(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(ToString(true), "True");
}

TEST(FormatTest, CompositeItems) {
    EXPECT_EQ(Format("{0} of {1:F2}", 3, 2.5), "3 of 2.50");
    EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 30), "01:02:30");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("[{0,5}]", "ab"), "[   ab]");
    EXPECT_EQ(Format("[{0,-5}]", "ab"), "[ab   ]");
    // Blanks are allowed around the comma and before the colon, though not before the index. 2.25
    // becomes 2.3 and is padded on the right to 6.
    EXPECT_EQ(Format("[{0 , -6 :F1}]", 2.25), "[2.3   ]");
    // Alignment is a minimum width and never cuts text.
    EXPECT_EQ(Format("[{0,1}]", "long"), "[long]");
    // Alignment counts UTF-16 units, as C# string lengths do.
    EXPECT_EQ(Format("[{0,4}]", "登录"), "[  登录]");
    // The emoji is a surrogate pair, two units, so a width of 3 adds one blank.
    EXPECT_EQ(Format("[{0,3}]", "😀"), "[ 😀]");
    // Doubled braces stand for literal ones, so the text reads as an open brace, item 0, then a
    // close brace.
    EXPECT_EQ(Format("{{{0}}} {{}}", 7), "{7} {}");
    EXPECT_EQ(Format("{0}/{1}/{2}", true, 'x', std::string("s")), "True/x/s");
    EXPECT_EQ(Format("{0:F2}", "text"), "text");  // text ignores the numeric format
    EXPECT_EQ(Format("no items"), "no items");
    // A null C string counts as empty text.
    EXPECT_EQ(Format("{0}", static_cast<const char*>(nullptr)), "");
}

// Format.h comes before this type, so its to_string is found through the argument's namespace and
// must be declared there.
enum class Color { Red };
std::string to_string(Color) { return "Red"; }

TEST(FormatTest, ArgumentsWithToString) { EXPECT_EQ(Format("<{0,-4}>", Color::Red), "<Red >"); }

TEST(FormatTest, BadFormatsThrow) {
    // Only one argument is passed, so {1} is out of range; the others break the syntax.
    const char* composites[] = {"{0", "{0}}", "}", "{1}", "{a}", "{0:F2", "{ 0}", "{0,}", "{0:a{b}", "{-1}", "x{"};
    for (const char* f : composites) EXPECT_THROW(Format(f, 1), FormatError) << f;
    // D and X are for integers and R is for floating point. Custom pictures such as 0.00 are
    // refused, and so is a precision of 1001.
    EXPECT_THROW(ToString(1.5, "D2"), FormatError);
    EXPECT_THROW(ToString(1.5, "X"), FormatError);
    EXPECT_THROW(ToString(5, "R"), FormatError);
    EXPECT_THROW(ToString(5, "Q"), FormatError);
    EXPECT_THROW(ToString(5, "0.00"), FormatError);
    EXPECT_THROW(ToString(5.0, "F1001"), FormatError);
    EXPECT_THROW(Format("{0:D2}", 1.5), FormatError);
}

}  // namespace
}  // namespace runtime
