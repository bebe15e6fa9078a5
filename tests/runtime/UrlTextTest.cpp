#include "UrlText.h"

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

}  // namespace
