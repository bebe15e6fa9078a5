// The analysis server's screenshot upload: token, multipart part "image", GZip of a JPEG, the
// answer and what it keeps in the reports folder.
#include "support/TempDir.h"
#include "Server.h"
#include "endpoints/PerfAnalyzerEndpoints.h"

#include <httplib.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kToken = "AbCdEfGhIjKlMnOpQrStUv12";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body" + std::string("\xFF\xD9", 2);

std::string Gzip(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

class ReportImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        endpoints->SetReportStore(dir, [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
        devserver::RegisterPerfAnalyzerEndpoints(server, endpoints);
        server.Start();
    }
    void TearDown() override { server.Stop(); }

    httplib::Result Post(const std::string& field, const std::string& fileName, const std::string& content,
                         const std::string& token = kToken) {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(20, 0);
        httplib::MultipartFormDataItems items = {{field, content, fileName, "application/octet-stream"}};
        return client.Post(devserver::PerfAnalyzerEndpoints::kUploadImagePath,
                           httplib::Headers{{"Authorization", token}}, items);
    }

    // The print function runs on the server's connection threads.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }

    testsupport::TempDir scratch{"report-image"};
    std::filesystem::path dir = scratch.path();
    std::mutex mutex;
    std::vector<std::string> lines;
    std::shared_ptr<devserver::PerfAnalyzerEndpoints> endpoints = std::make_shared<devserver::PerfAnalyzerEndpoints>();
    devserver::Server server;
};

TEST_F(ReportImageTest, OnlyAGzippedJpegWithTheTokenIsTaken) {
    struct Case {
        const char* what;
        std::string field, name, content, token;
        int status;
    };
    const std::vector<Case> cases = {
        {"no token", "image", "a", Gzip(kJpeg), "short", 401},
        {"another field", "file", "a", Gzip(kJpeg), kToken, 400},
        {"not gzipped", "image", "a", kJpeg, kToken, 400},
        {"gzipped, not a JPEG", "image", "a", Gzip("PNG?"), kToken, 400},
        {"JPEG cut short", "image", "a", Gzip(kJpeg.substr(0, kJpeg.size() - 1)), kToken, 400},
        {"gzip cut short", "image", "a", Gzip(kJpeg).substr(0, 12), kToken, 400},
    };
    for (const Case& c : cases) {
        auto result = Post(c.field, c.name, c.content, c.token);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(endpoints->ReceivedImages().empty());
}

TEST_F(ReportImageTest, AJpegIsAnsweredOkAndKeptUnderASafeName) {
    auto result = Post("image", "1700000000_Test_Phone_3_42", Gzip(kJpeg));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "\"ok\"");
    std::ifstream in(dir / "1700000000_Test_Phone_3_42.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kJpeg);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"upload_image: 1700000000_Test_Phone_3_42.jpg 15 bytes"}));

    for (const std::string bad : {"../escape", "a/b", "..", "名字"}) {
        result = Post("image", bad, Gzip(kJpeg));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << bad;  // taken, not kept
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.jpg"));
    EXPECT_EQ(endpoints->ReceivedImages().size(), 5u);
}

}  // namespace
