#include "UrlText.h"

#include <tuple>

#include "AsciiText.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlText, LogFormHidesTheUserPartAndEscapesControlCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://cdn.example/android", "https://cdn.example/android"},
        {"http://user:secret@127.0.0.1:8080/x", "http://***@127.0.0.1:8080/x"},
        {"https://a@b@host/p@q", "https://***@host/p@q"},  // the last @ of the authority; the path keeps its own
        {"http://h/x\r\n[Game] running after 1 s", "http://h/x\\r\\n[Game] running after 1 s"},
        {std::string("http://h/\0\t\x7f", 12), "http://h/\\x00\\t\\x7f"},
        {"not a url\n", "not a url\\n"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(runtime::UrlForLog(url), shown) << url;
}

TEST(UrlText, OnlyHttpsOrLoopbackHttpIsSecure) {
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.example/android", true},
        {"HTTPS://cdn.example", true},
        {"http://127.0.0.1:18080/cdn", true},
        {"http://127.255.0.9/", true},
        {"http://localhost:1/", true},
        {"http://[::1]:80/", true},
        {"http://user:pw@127.0.0.1/", true},
        {"http://cdn.example/android", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://evil.example@127.0.0.1/", true},  // the host is what follows the @
        {"http://127.0.0.1@evil.example/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
        {"https://", false},
    };
    for (const auto& [url, secure] : cases) EXPECT_EQ(runtime::SecureUrlProblem(url).empty(), secure) << url;
}

TEST(UrlText, AWebAddressIsAbsoluteHttpOrHttpsWithAHost) {
    const std::pair<std::string, bool> cases[] = {
        {"https://a.test/x?y=1", true},
        {"HTTP://A.TEST", true},
        {"http://127.0.0.1:18080/download", true},
        {"https://user@host.test/", true},
        {"http://user@a.test:8080/x", true},
        {"https://[::1]:8080/", true},
        {"https://a.test/p?q=1#f", true},
        {"", false},
        {"a.test", false},
        {"/terms", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://user@/x", false},
        {"http://[::1/", false},
        {"//host.test/x", false},
        {"ftp://host.test/f", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://host.test/a b", false},
        {"https://host.test/\n", false},
        {" https://host.test/", false},
        {std::string("https://host.test/\0", 19), false},
        {"https://host.test/\x7f", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(runtime::IsWebUrl(url), ok) << runtime::UrlForLog(url);
}

TEST(UrlText, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"/?#+%", "%2F%3F%23%2B%25"},
        {"中", "%E4%B8%AD"},
        {"Pixel 7 Pro", "Pixel%207%20Pro"},
        {"a&b=c?d#e+f%", "a%26b%3Dc%3Fd%23e%2Bf%25"},
        {"Snapdragon™", "Snapdragon%E2%84%A2"},
        {std::string("\0\xff", 2), "%00%FF"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(runtime::PercentEncode(text), encoded) << text;
}

TEST(AsciiText, CaseRulesTouchOnlyAsciiLetters) {
    EXPECT_EQ(runtime::ToLowerInvariant("HeLLo-Ä@[Z]"), "hello-Ä@[z]");
    EXPECT_EQ(runtime::ToUpperInvariant("hello-ä`{a}"), "HELLO-ä`{A}");
    const std::tuple<std::string_view, std::string_view, bool, bool, bool> cases[] = {
        // text, other, equal, text starts with other, text ends with other
        {"Content-Length", "content-length", true, true, true},
        {"Bearer abc", "bEARER", false, true, false},
        {"file.PNG", ".png", false, false, true},
        {"ab", "abc", false, false, false},
        {"", "", true, true, true},
        {"x", "", false, true, true},
        {"@", "`", false, false, false},  // neighbours of the letter ranges are not letters
        {"[", "{", false, false, false},
        {"Ä", "ä", false, false, false},  // only ASCII folds
    };
    for (const auto& [text, other, equal, starts, ends] : cases) {
        EXPECT_EQ(runtime::EqualsIgnoreCaseAscii(text, other), equal) << text << " / " << other;
        EXPECT_EQ(runtime::StartsWithIgnoreCaseAscii(text, other), starts) << text << " / " << other;
        EXPECT_EQ(runtime::EndsWithIgnoreCaseAscii(text, other), ends) << text << " / " << other;
    }
}

}  // namespace
