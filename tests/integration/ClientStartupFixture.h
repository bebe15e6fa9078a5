// The real client (build/bin/grintax) against the in-process local servers serving a copy of the
// demo content, as its start-up tests run it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClientSettings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "Server.h"
#include "endpoints/ABTestEndpoints.h"
#include "endpoints/AccountEndpoints.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/GameInfoEndpoints.h"
#include "endpoints/GameSocketEndpoints.h"
#include "endpoints/LiveLinkEndpoint.h"
#include "endpoints/PerfAnalyzerEndpoints.h"
#include "endpoints/PrivacyEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

extern char** environ;

namespace clientstartup {

namespace fs = std::filesystem;

inline const fs::path kContent = ZT_DEMO_CONTENT;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

inline std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

inline fs::path Client() { return fs::path(std::getenv("ZT_BUILD_DIR")) / "bin" / "grintax"; }

inline constexpr const char* kGameRunning = "[Game] running after";
inline constexpr const char* kCooldownAccount = "13900002002";
inline constexpr const char* kBannedAccount = "13900002004";
// Accounts whose real-name status the compliance check meets: not certified; a minor without time.
inline constexpr const char* kUncertifiedAccount = "13200000003";
inline constexpr const char* kMinorAccount = "13200000001";

// The demo's run of the client (scripts/demo-steps.txt, which scripts/demo reads too): the client's
// arguments and what the game code logs once it runs.
struct DemoRun {
    std::vector<std::string> args;
    std::vector<std::string> steps;
};

inline DemoRun ReadDemoRun() {
    std::ifstream in(fs::path(std::getenv("ZT_SOURCE_DIR")) / "scripts" / "demo-steps.txt");
    DemoRun run;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("args ")) {
            std::istringstream words(line.substr(5));
            for (std::string word; words >> word;) run.args.push_back(word);
        } else if (line.starts_with("step ")) {
            run.steps.push_back(line.substr(5));
        }
    }
    return run;
}

// The step ids of the "login_client" events in the analytics output of the data folder, in order.
inline std::vector<int> LoginSteps(const fs::path& data) {
    const std::string events = ReadText(data / "TolvaDB" / "events.jsonl");
    std::vector<int> steps;
    const std::regex step("\"event\":\"login_client\",\"properties\":\\{[^}]*\"step_id\":([0-9]+)");
    for (auto it = std::sregex_iterator(events.begin(), events.end(), step); it != std::sregex_iterator(); ++it)
        steps.push_back(std::stoi((*it)[1].str()));
    return steps;
}

struct ClientRun {
    bool gameRan = false;
    int exitCode = -1;  // -1: stopped by the test after the game code ran
    std::string log;
    int files = -1;
};

class ClientStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.emplace("client-startup");
        dir = scratch->path();
        fs::create_directories(dir / "cdn");
        fs::copy(kContent, dir / "cdn", fs::copy_options::recursive);
        devserver::ServerOptions options;
        options.content = dir / "cdn";
        options.accessLog = [this](const std::string& line) {
            std::lock_guard lock(accessMutex);
            accessLines.push_back(line);
        };
        server = std::make_unique<devserver::Server>(options);
        gameInfo = devserver::GameInfoEndpoints::ForContent(dir / "cdn");
        devserver::AccountSettings accountSettings;
        accountSettings.apps = devserver::SdkAppTable::WithDemoApp();
        // The account server's clock runs with the wall clock, ahead by what a test moves it on.
        accountSettings.now = [this] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                       .count() +
                   clockAhead.load();
        };
        // An account in its deletion cooldown.
        accountSettings.book.accounts.push_back({.account = kCooldownAccount, .limit = 2002, .deadline = 4102444800});
        // An account banned until 2100-01-01 12:00 UTC.
        accountSettings.book.accounts.push_back({.account = kBannedAccount, .limit = 2004, .unblockedAt = 4102488000});
        // An account with a password.
        accountSettings.book.accounts.push_back({.account = "13100000000", .password = "pa:ss"});
        accountSettings.book.accounts.push_back(
            {.account = kUncertifiedAccount, .nppaStatus = 3, .adult = false, .remainTime = 0});
        accountSettings.book.accounts.push_back(
            {.account = kMinorAccount, .nppaStatus = 1, .adult = false, .remainTime = 0});
        accounts = std::make_shared<devserver::AccountEndpoints>(accountSettings);
        devserver::RegisterSdkCoreEndpoints(*server, {accountSettings.apps, nullptr});
        devserver::RegisterAccountEndpoints(*server, accounts);
        devserver::RegisterPerfAnalyzerEndpoints(*server, analysis);
        devserver::RegisterGameInfoEndpoints(*server, gameInfo);
        devserver::RegisterPrivacyEndpoints(*server);
        devserver::RegisterAnnouncementEndpoints(*server);
        // The A/B server with the key pairs of the package's settings, as the demo's servers have.
        devserver::RegisterABTestEndpoints(
            *server, std::make_shared<devserver::ABTestEndpoints>(devserver::ABTestEndpoints::KeysFromSettingsFile(
                         fs::path(std::getenv("ZT_SOURCE_DIR")) / "resources/ChannelSettings/ChannelSettings.json")));
        devserver::RegisterGameSocketEndpoints(*server);
        devserver::RegisterLiveLinkEndpoint(*server, liveLink);
        server->Start();
        WriteSettings();
    }
    void TearDown() override {
        server.reset();
        scratch.reset();
    }

    // The package's settings moved to the local servers and the content's key.
    void WriteSettings() {
        devserver::WriteClientSettings(
            fs::path(std::getenv("ZT_SOURCE_DIR")) / "resources/ChannelSettings/ChannelSettings.json",
            dir / "settings.json", {server->Port(), server->WebSocketPort(), devserver::ContentPublicKey(dir / "cdn")});
    }

    // How many access-log lines are exactly `line`.
    int Requests(const std::string& line) {
        std::lock_guard lock(accessMutex);
        return static_cast<int>(std::count(accessLines.begin(), accessLines.end(), line));
    }

    // Runs the client on the data folder with the extra arguments until the log holds every one
    // of `markers` and `done` (when given) holds (then stops it with `stopSignal`), the client
    // ends, or three minutes pass (a sanitizer build is slow).
    ClientRun RunClient(const std::vector<std::string>& extra = {"--non-interactive"},
                        const std::vector<std::string>& markers = {kGameRunning}, std::function<bool()> done = {},
                        int stopSignal = SIGTERM) {
        const std::string logFile = (dir / "client.log").string();
        std::vector<std::string> args = {Client().string(),
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--settings",
                                         (dir / "settings.json").string(),
                                         "--show-ui",
                                         "--accept-agreement",
                                         "--seconds",
                                         "180"};
        args.insert(args.end(), extra.begin(), extra.end());
        ClientRun run;
        testsupport::ChildProcess client(std::move(args), {.outputFile = logFile});
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        std::optional<int> exited;
        while (std::chrono::steady_clock::now() < until) {
            if ((exited = client.TryWait())) break;
            const std::string log = ReadText(logFile);
            if (std::all_of(markers.begin(), markers.end(),
                            [&](const std::string& m) { return log.find(m) != std::string::npos; }) &&
                (!done || done()))
                break;
            // Polls another process's log file: nothing in this process could be stepped instead.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited)
            client.Stop(stopSignal);
        else
            run.exitCode = *exited;
        run.log = ReadText(logFile);
        run.gameRan = run.log.find(kGameRunning) != std::string::npos;
        std::smatch files;
        if (std::regex_search(run.log, files, std::regex("下载统计: files=([0-9]+)")))
            run.files = std::stoi(files[1].str());
        return run;
    }

    std::optional<testsupport::TempDir> scratch;
    fs::path dir;
    std::mutex accessMutex;
    std::vector<std::string> accessLines;
    std::shared_ptr<devserver::AccountEndpoints> accounts;
    std::atomic<std::int64_t> clockAhead{0};
    // The analysis server: its uploads.
    std::shared_ptr<devserver::PerfAnalyzerEndpoints> analysis = std::make_shared<devserver::PerfAnalyzerEndpoints>();
    std::unique_ptr<devserver::Server> server;  // after what its threads touch: it goes first
    std::shared_ptr<devserver::GameInfoEndpoints> gameInfo;
    // The live-link script asks for the report after 4 records (2 s of periods).
    std::shared_ptr<devserver::LiveLinkEndpoint> liveLink =
        std::make_shared<devserver::LiveLinkEndpoint>(devserver::LiveLinkEndpoint::Options{4, nullptr});
};

}  // namespace clientstartup
