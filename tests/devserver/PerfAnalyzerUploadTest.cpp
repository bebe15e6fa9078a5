// The analysis server's report upload: token, decoding, storage and the printed line.
#include "support/TempDir.h"
#include "Request.h"
#include "Response.h"
#include "endpoints/PerfAnalyzerEndpoints.h"
#include "report/ReportBytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using devserver::PerfAnalyzerEndpoints;
using namespace reporttest;

// It has 24 characters, a length the endpoint accepts. The refusal cases start from it: substr(1)
// leaves 23, and another case keeps 24 but ends in a blank, so it fails on the character and not
// on the length.
const std::string kToken = "abcdefghijklmnopqrstuvwx";

std::string AsText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Built from the inside out: three records and a tail are joined and zipped, then wrapped with the
// type and the header. The 3 in the tail matches the number of records; type 0 is reported as
// Normal and type 1 as AppKill.
std::string GoodReport(uint8_t type = 0) {
    return AsText(
        ReportFile(GZip(Body(Cat({PlainRecord(), PlainRecord(), PlainRecord()}), Tail(3))), type, Header(NoLabels())));
}

devserver::Request Upload(std::string body, std::string token = kToken) {
    devserver::Request request;
    request.method = "POST";
    request.path = PerfAnalyzerEndpoints::kUploadPath;
    request.headers = {{"Content-Type", "application/octet-stream"}};
    // The token is the whole header value, with no "Bearer " in front. An empty one leaves the
    // header out.
    if (!token.empty()) request.headers.emplace_back("Authorization", token);
    request.body = std::move(body);
    return request;
}

std::string Slurp(const fs::path& file) {
    // Binary mode keeps line ends as they are, so that the stored file can be compared byte for
    // byte with the upload.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PerfAnalyzerUpload : public testing::Test {
protected:
    void SetUp() override {
        endpoints_.SetReportStore(dir_, [this](const std::string& line) { lines_.push_back(line); });
    }

    testsupport::TempDir scratch_{"devserver-reports"};
    // Initialised from scratch_, so it has to be declared after it.
    fs::path dir_ = scratch_.path() / "reports";  // made by the store
    std::vector<std::string> lines_;
    PerfAnalyzerEndpoints endpoints_;
};

TEST_F(PerfAnalyzerUpload, RefusalsStoreNothing) {
    const struct {
        const char* name;
        devserver::Request request;
        int status;
        std::string body;
    } cases[] = {
        {"no token", Upload(GoodReport(), ""), 401, ""},
        {"a token of 23 characters", Upload(GoodReport(), kToken.substr(1)), 401, ""},
        {"a token with a blank", Upload(GoodReport(), "abcdefghijklmnopqrstuvw "), 401, ""},
        {"an empty body", Upload(""), 400, "report body length: overrun (4 bytes needed, 0 left) at byte 0"},
        {"a trailing byte", Upload(GoodReport() + "x"), 400,
         "1 trailing bytes after the header at byte " + std::to_string(GoodReport().size())},
    };
    for (const auto& c : cases) {
        const auto response = endpoints_.AnswerUpload(c.request);
        EXPECT_EQ(response.status, c.status) << c.name;
        // An empty expected body means that the answer's text is not checked, as in the 401 cases.
        if (!c.body.empty()) {
            EXPECT_EQ(response.body, c.body) << c.name;
        }
    }
    EXPECT_TRUE(endpoints_.Uploads().empty());
    EXPECT_TRUE(lines_.empty());
    // A refusal may or may not create the folder; what counts is that no file is in it.
    EXPECT_FALSE(fs::exists(dir_) && !fs::is_empty(dir_));
}

TEST_F(PerfAnalyzerUpload, AcceptedReportsAreStoredNumberedAndAnnounced) {
    fs::create_directories(dir_);
    // Takes number 2 in advance, so the second upload has to skip to 0003.
    std::ofstream(dir_ / "report-0002.json") << "an earlier run's";  // never overwritten
    const std::string normal = GoodReport(0);
    const std::string killed = GoodReport(1);
    ASSERT_EQ(endpoints_.AnswerUpload(Upload(normal)).status, 200);
    ASSERT_EQ(endpoints_.AnswerUpload(Upload(killed)).status, 200);

    // The byte count is the size of the upload as sent, still zipped, and not of the decoded
    // records.
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "upload2: report-0001.json Normal 3 records " + std::to_string(normal.size()) + " bytes",
                          "upload2: report-0003.json AppKill 3 records " + std::to_string(killed.size()) + " bytes"}));
    // The file holds the request body unchanged; decoding only checks it and supplies the values
    // for the list and the printed line.
    EXPECT_EQ(Slurp(dir_ / "report-0001.json"), normal);
    EXPECT_EQ(Slurp(dir_ / "report-0003.json"), killed);
    EXPECT_EQ(Slurp(dir_ / "report-0002.json"), "an earlier run's");
    // No temporary file may remain beside a finished report.
    EXPECT_FALSE(fs::exists(dir_ / "report-0001.json.tmp"));
    const auto uploads = endpoints_.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].type, "AppKill");
    EXPECT_EQ(uploads[1].frameIndex, 3u);
    EXPECT_EQ(uploads[0].liveLinkId, "p1_1767000000123");
}

TEST(PerfAnalyzerUploadStore, AFolderThatCannotBeMadeIsAServerError) {
    const testsupport::TempDir scratch("devserver-reports-file");
    const fs::path file = scratch.path() / "file";
    std::ofstream(file) << "a file where the folder belongs";
    PerfAnalyzerEndpoints endpoints;
    // The parent of this folder is a regular file, so creating it must fail. The report itself is
    // good, which leaves storage as the cause of the 500.
    endpoints.SetReportStore(file / "reports", nullptr);
    const auto response = endpoints.AnswerUpload(Upload(GoodReport()));
    EXPECT_EQ(response.status, 500);
    EXPECT_NE(response.body.find("cannot create"), std::string::npos) << response.body;
    // An upload that could not be stored is not listed either.
    EXPECT_TRUE(endpoints.Uploads().empty());
}

}  // namespace
