// Runs the real grintax-devserver program as a user would.
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "report/ReportBytes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The devserver program, its standard output read line by line.
class RunningProgram {
public:
    explicit RunningProgram(std::vector<std::string> args)
        : child_(WithProgram(std::move(args)), {.withErrors = false}) {}

    std::string ReadLine() { return child_.ReadLine(); }
    // SIGTERM, then the exit status.
    int Stop() { return child_.Stop(SIGTERM); }
    // The exit status, once the program ends by itself.
    int Wait() { return child_.Wait(); }

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(std::getenv("ZT_BUILD_DIR")) + "/bin/grintax-devserver");
        return args;
    }

    testsupport::ChildProcess child_;
};

int PortOf(const std::string& line, const std::string& prefix) {
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    return std::stoi(line.substr(prefix.size()));
}

TEST(Program, PrintsItsPortsServesContentAndFaultsAndStopsCleanly) {
    const testsupport::TempDir scratch("devserver-program");
    const fs::path root = scratch.path();
    fs::create_directories(root / "cdn/StreamingAssets");
    std::ofstream(root / "cdn/StreamingAssets/hello.txt") << "hello";
    std::ofstream(root / "faults.json") << R"([{"path": "/StreamingAssets/broken.txt", "status": 503}])";

    RunningProgram program(
        {"--port", "0", "--content", (root / "cdn").string(), "--faults", (root / "faults.json").string()});
    int port = PortOf(program.ReadLine(), "listening on 127.0.0.1:");
    int wsPort = PortOf(program.ReadLine(), "websocket on 127.0.0.1:");
    EXPECT_GT(port, 0);
    EXPECT_GT(wsPort, 0);

    httplib::Client client("127.0.0.1", port);
    auto hello = client.Get("/StreamingAssets/hello.txt");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->body, "hello");
    auto broken = client.Get("/StreamingAssets/broken.txt");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 503);

    EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, EndsByItselfAfterTheGivenSeconds) {
    RunningProgram program({"--seconds", "0.05"});
    PortOf(program.ReadLine(), "listening on 127.0.0.1:");
    EXPECT_EQ(program.Wait(), 0);
}

TEST(Program, AccessLogPrintsEachRequestAndTheAccountsFileIsRead) {
    const testsupport::TempDir scratch("devserver-accounts");
    const fs::path root = scratch.path();
    fs::create_directories(root);
    std::ofstream(root / "accounts.json")
        << R"({"smsCode": "777777", "accounts": [{"account": "13800138000", "password": "pw"}]})";
    RunningProgram program({"--accounts", (root / "accounts.json").string(), "--access-log"});
    int port = PortOf(program.ReadLine(), "listening on 127.0.0.1:");
    program.ReadLine();

    httplib::Client client("127.0.0.1", port);
    const std::string body =
        R"({"app_id":"1001","device_id":"d","device_name":"n","account":"13900000000","chk_code":"777777"})";
    auto login = client.Post("/v1/account/login_by_chk_code?x=1", {{"app_id", "1001"}}, body, "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;
    EXPECT_EQ(program.ReadLine(), "POST /v1/account/login_by_chk_code 200");
    auto missing = client.Get("/nothing-here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(program.ReadLine(), "GET /nothing-here 404");
    EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, AnUploadedReportIsStoredAndAnnounced) {
    using namespace reporttest;
    const testsupport::TempDir scratch("devserver-upload");
    const fs::path root = scratch.path();
    RunningProgram program({"--reports", (root / "reports").string()});
    int port = PortOf(program.ReadLine(), "listening on 127.0.0.1:");
    program.ReadLine();

    const Bytes file = ReportFile(GZip(Body(Cat({PlainRecord(), PlainRecord()}), Tail(2))), 0, Header(NoLabels()));
    const std::string body(file.begin(), file.end());
    httplib::Client client("127.0.0.1", port);
    auto refused = client.Post("/1.0/report/upload2", {{"Authorization", "abcdefghijklmnopqrstuvwx"}}, body.substr(1),
                               "application/octet-stream");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    auto upload = client.Post("/1.0/report/upload2", {{"Authorization", "abcdefghijklmnopqrstuvwx"}}, body,
                              "application/octet-stream");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 200) << upload->body;
    EXPECT_EQ(program.ReadLine(),
              "upload2: report-0001.json Normal 2 records " + std::to_string(body.size()) + " bytes");
    std::ifstream stored(root / "reports/report-0001.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), body);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, WritesTheClientsSettingsForItselfBeforeSayingItsPorts) {
    testsupport::TempDir root("devserver-settings");
    std::ofstream(root.path() / "content-build.json") << R"({"files": 3, "publicKey": "ab12cd"})";
    std::ofstream(root.path() / "shipped.json") << R"({
  "cdnUrl": "http://127.0.0.1:18080/cdn/android",
  "contentPublicKey": "",
  "gameSocketUrl": "ws://127.0.0.1:18081/game",
  "perfAnalyzer": {"devPort": 18080, "liveLinkPort": 18081},
  "tolvaDB": [],
  "other": "http://127.0.0.1:18080/download"
})";
    RunningProgram program({"--content", root.path().string(), "--settings", (root.path() / "shipped.json").string(),
                            "--write-settings", (root.path() / "settings.json").string()});
    const int port = PortOf(program.ReadLine(), "listening on 127.0.0.1:");
    const int wsPort = PortOf(program.ReadLine(), "websocket on 127.0.0.1:");
    std::ifstream in(root.path() / "settings.json");
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string http = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(written, R"({
  "cdnUrl": "http://)" + http +
                           R"(",
  "contentPublicKey": "ab12cd",
  "gameSocketUrl": "ws://127.0.0.1:)" +
                           std::to_string(wsPort) + R"(/game",
  "perfAnalyzer": {"devPort": )" +
                           std::to_string(port) + R"(, "liveLinkPort": )" + std::to_string(wsPort) + R"(},
  "tolvaDB": [],
  "other": "http://)" + http +
                           R"(/download"
})");
    EXPECT_EQ(program.Stop(), 0);
}

TEST(Program, ABadAccountsFileExitsWithItsError) {
    RunningProgram program({"--accounts", "/nonexistent/accounts.json"});
    EXPECT_EQ(program.ReadLine(), "");
    EXPECT_EQ(program.Wait(), 2);
}

TEST(Program, BadArgumentsExitWithUsage) {
    RunningProgram program({"--port", "nope"});
    EXPECT_EQ(program.ReadLine(), "");  // nothing on stdout: the usage goes to stderr
    EXPECT_EQ(program.Stop(), 2);
}

}  // namespace
