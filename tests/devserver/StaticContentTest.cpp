#include "support/TempDir.h"
#include "StaticContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using devserver::Request;
using devserver::StaticContent;

class StaticContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(base / "cdn/StreamingAssets/file");
        Write(base / "cdn/StreamingAssets/file/abc.bundle", std::string("\0\1\2bundle", 9));
        Write(base / "cdn/StreamingAssets/version.json", "{\"v\":1}");
        Write(base / "secret.txt", "outside");
        fs::create_symlink(base / "secret.txt", base / "cdn/link.txt");
        fs::create_directories(base / "cdn/dir");
    }

    static void Write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::optional<devserver::Response> Get(const std::string& path, const std::string& method = "GET",
                                           const std::string& range = {}, bool ranges = true) const {
        Request request;
        request.method = method;
        request.path = path;
        if (!range.empty()) request.headers.emplace_back("range", range);
        return StaticContent(base / "cdn").Serve(request, ranges);
    }
    static std::string HeaderOf(const devserver::Response& response, const std::string& name) {
        for (const auto& [key, value] : response.headers)
            if (key == name) return value;
        return {};
    }

    testsupport::TempDir scratch{"devserver-static"};
    fs::path base = scratch.path();
};

TEST_F(StaticContentTest, ServesFilesUnderTheirRelativePaths) {
    auto bundle = Get("/StreamingAssets/file/abc.bundle");
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->status, 200);
    EXPECT_EQ(bundle->body, std::string("\0\1\2bundle", 9));
    EXPECT_EQ(bundle->contentType, "application/octet-stream");
    auto json = Get("/StreamingAssets/version.json", "HEAD");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->contentType, "application/json");
}

TEST_F(StaticContentTest, NothingOutsideTheRootNorAnythingButFilesIsServed) {
    for (const std::string path : {"/../secret.txt", "/StreamingAssets/../../secret.txt", "/link.txt", "/dir",
                                   "/missing", "StreamingAssets/version.json", "/StreamingAssets\\version.json"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Get(path).has_value());
    }
    EXPECT_FALSE(Get("/StreamingAssets/version.json", "POST").has_value());
}

TEST_F(StaticContentTest, ARangeIsAnsweredWithItsPartUnlessRangesAreOff) {
    // The file is "\0\1\2bundle": 9 bytes.
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    const std::vector<Case> cases = {
        {"bytes=3-5", 206, "bun", "bytes 3-5/9"},
        {"bytes=6-", 206, "dle", "bytes 6-8/9"},
        {"bytes=-2", 206, "le", "bytes 7-8/9"},
        {"bytes=7-100", 206, "le", "bytes 7-8/9"},
        {"bytes=9-", 416, "range not satisfiable", "bytes */9"},
        {"bytes=1-2,4-5", 200, std::string("\0\1\2bundle", 9), ""},  // several ranges: the whole file
        {"bytes=5-3", 200, std::string("\0\1\2bundle", 9), ""},
        {"lines=1-2", 200, std::string("\0\1\2bundle", 9), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        auto answer = Get("/StreamingAssets/file/abc.bundle", "GET", c.range);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
        EXPECT_EQ(HeaderOf(*answer, "Content-Range"), c.contentRange);
    }
    auto off = Get("/StreamingAssets/file/abc.bundle", "GET", "bytes=3-5", false);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->status, 200);
    EXPECT_EQ(off->body.size(), 9u);
    EXPECT_EQ(HeaderOf(*off, "Accept-Ranges"), "");
    EXPECT_EQ(HeaderOf(*Get("/StreamingAssets/file/abc.bundle"), "Accept-Ranges"), "bytes");
}

}  // namespace
