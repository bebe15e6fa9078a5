#include "Utf.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(UtfTest, CountsUtf16UnitsLikeCSharp) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("登录游戏"), 4u);
    EXPECT_EQ(Utf16Length("😀"), 2u);
    EXPECT_EQ(Utf16Length("a😀登"), 4u);
    EXPECT_EQ(CodePointCount("a😀登"), 3u);
    // Each invalid sequence reads as one U+FFFD: lone continuation, truncated lead, overlong.
    EXPECT_EQ(Utf16Length("a\x80"
                          "b"),
              3u);
    EXPECT_EQ(Utf16Length("\xE7\x99"), 1u);
    EXPECT_EQ(Utf16Length("\xC0\xAF"), 2u);
}

TEST(UtfTest, SubstringNeverSplitsACodePoint) {
    struct Case {
        const char* text;
        size_t start;
        size_t length;
        const char* expected;
    };
    const Case cases[] = {
        {"登录游戏", 1, 2, "录游"},
        {"登录游戏", 0, 10, "登录游戏"},  // clamped
        {"登录游戏", 9, 1, ""},
        {"a😀b", 0, 2, "a"},  // cuts the pair's first half: dropped
        {"a😀b", 2, 2, "b"},  // starts on the second half: dropped
        {"a😀b", 1, 2, "😀"},
        {"a😀b", 1, std::u16string::npos, "😀b"},
        {"a\xFF"
         "b",
         0, 3,
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16Substring(c.text, c.start, c.length), c.expected) << c.text << " " << c.start;
}

TEST(UtfTest, IndexOfInUnits) {
    EXPECT_EQ(Utf16IndexOf("😀登录游戏", "游"), 4);
    EXPECT_EQ(Utf16IndexOf("abcabc", "c", 3), 5);
    EXPECT_EQ(Utf16IndexOf("abc", "x"), -1);
    EXPECT_EQ(Utf16IndexOf("abc", ""), 0);
    EXPECT_EQ(Utf16IndexOf("abc", "", 3), 3);
    EXPECT_EQ(Utf16IndexOf("abc", "a", 4), -1);
}

TEST(UtfTest, Utf16ConversionAndValidation) {
    EXPECT_EQ(ToUtf16("a😀登"), (std::u16string{u'a', 0xD83D, 0xDE00, u'登'}));
    EXPECT_EQ(FromUtf16(u"a😀登"), "a😀登");
    EXPECT_EQ(FromUtf16(std::u16string{u'x', 0xD83D}), "x\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8("登录😀"));
    const char* invalid[] = {"\x80", "\xE7\x99", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFE"};
    for (const char* s : invalid) EXPECT_FALSE(IsValidUtf8(s)) << s;
    // Maximal invalid subsequences: the truncated 3-byte lead is one replacement, 'x' survives.
    EXPECT_EQ(SanitizeUtf8("\xE7\x99x\x80"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(SanitizeUtf8("ok登"), "ok登");
}

TEST(UtfTest, TrimUsesCSharpWhiteSpace) {
    EXPECT_EQ(Trim("\u3000\u00A0 \t\n登录\u2003\r"), "登录");
    EXPECT_EQ(TrimStart("  a b  "), "a b  ");
    EXPECT_EQ(TrimEnd("  a b  "), "  a b");
    EXPECT_EQ(Trim("\u200Bx"), "\u200Bx");  // zero-width space is not white space
    EXPECT_EQ(Trim(" \xFF "), "\xFF");
    EXPECT_EQ(Trim("   "), "");
}

TEST(UtfTest, InvariantCaseIsAsciiOnly) {
    EXPECT_EQ(ToLowerInvariant("HeLLo-Ä"), "hello-Ä");
    EXPECT_EQ(ToUpperInvariant("abc登"), "ABC登");
    EXPECT_TRUE(EqualsIgnoreCaseAscii("Bearer", "bEARER"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("ab", "abc"));
}

}  // namespace
}  // namespace runtime
