// Runs the real grintax-report program on files made by hand.
#include "ReportBytes.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace reporttest;

// The status starts at -1, so a run whose exit was never recorded cannot pass for success, which
// is 0.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own scratch folder for both the input files and the captured output. Write
// returns the full path, which can go straight into the argument text for Tool.
class ReportTool : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const Bytes& bytes) {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static std::string Slurp(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The tool with `args` (words apart by blanks), its standard output and error apart.
    ToolRun Tool(const std::string& args) {
        // ZT_BUILD_DIR must be set: a std::string cannot be built from the null that getenv
        // returns otherwise.
        std::vector<std::string> argv = {std::string(std::getenv("ZT_BUILD_DIR")) + "/bin/grintax-report"};
        std::istringstream words(args);
        // Words split at white space with no quoting, so a path with a blank in it would reach the
        // tool as two arguments.
        for (std::string word; words >> word;) argv.push_back(word);
        ToolRun run;
        {
            // The inner block ends the child object's life before its output files are read back.
            testsupport::ChildOutput output;
            output.outputFile = dir_ / "out";
            output.errorFile = dir_ / "err";
            testsupport::ChildProcess tool(std::move(argv), output);
            run.status = tool.Wait();
        }
        run.out = Slurp(dir_ / "out");
        run.err = Slurp(dir_ / "err");
        return run;
    }

    // Must stay above dir_, which is initialised from it in declaration order.
    testsupport::TempDir scratch_{"grintax-report-test"};
    fs::path dir_ = scratch_.path();
};

TEST_F(ReportTool, SummaryJsonAndPiecesOfAGoodReport) {
    const Bytes records = Cat({PlainRecord(), FullRecord(2, "Update"), PlainRecord()});
    const Bytes header = Header(NoLabels());
    const Bytes file = ReportFile(GZip(Body(records, Tail(3))), 1, header);
    const fs::path report = Write("pixel71767000000123.json", file);

    ToolRun run = Tool("--summary " + report.string());
    EXPECT_EQ(run.status, 0) << run.err;
    // The byte count is that of the whole file as stored, with its body still compressed.
    EXPECT_EQ(run.out, "AppKill 3 records, frameIndex 3, " + std::to_string(file.size()) + " bytes\n");

    run = Tool(report.string());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["frames"].size(), 3u);
    // The full record sits between two plain ones, so index 1 also shows that order is kept.
    EXPECT_EQ(json["frames"][1]["samplerFrameList"][0]["key"], "Update");
    EXPECT_EQ(json["header"]["liveLinkId"], "p1_1767000000123");

    // The sync pieces are told by their names; a lone record needs --record.
    EXPECT_EQ(nlohmann::json::parse(Tool(Write("SyncFileMeta.txt", header).string()).out)["title"], "pixel7");
    EXPECT_EQ(nlohmann::json::parse(Tool(Write("SyncFileReport.txt", Tail(3)).string()).out)["frameIndex"], 3);
    EXPECT_EQ(nlohmann::json::parse(Tool(Write("SyncFileData.txt", records).string()).out).size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(Tool("--record " + Write("frame.bin", PlainRecord()).string()).out)["frameId"],
              258);
}

TEST_F(ReportTool, MalformedInputExitsOneWithWhatAndWhere) {
    Bytes cut = PlainRecord();
    cut.pop_back();
    // Status 1 is for input that cannot be read or decoded, 2 for a wrong command line; an empty
    // err leaves the message unchecked. The three bytes of bad.json cannot hold the 4-byte length,
    // hence 3 left at byte 0. The cut record lacks its last byte, so isEnabled is sought at byte
    // 103 with 0 left.
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {Write("bad.json", Bytes{1, 0, 0}).string(), 1,
         "grintax-report: report body length: overrun (4 bytes needed, 3 left) at byte 0\n"},
        {"--record " + Write("cut.bin", cut).string(), 1,
         "grintax-report: frame record isEnabled: overrun (1 bytes needed, 0 left) at byte 103\n"},
        {(dir_ / "missing.json").string(), 1, "grintax-report: cannot read " + (dir_ / "missing.json").string() + "\n"},
        {"--summary --record x", 2, "grintax-report: --summary reads a whole report\n"},
        {"--record --tail x", 2, ""},
        {"", 2, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err) << c.args;
        }
    }
}

}  // namespace
