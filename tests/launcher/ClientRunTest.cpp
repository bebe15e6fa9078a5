#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ClientSettings.h"
#include "support/ChildProcess.h"
#include "ClientOptions.h"
#include "UI/Texture2D.h"
#include "LaunchFixture.h"
#include "Server.h"
#include "endpoints/PrivacyEndpoints.h"

using zantrel::ClientOptions;

namespace {

struct ClientResult {
    int status = -1;
    std::string out;
};

// Runs the client program for a few frames with the given data folder.
ClientResult RunClientIn(const std::filesystem::path& dataDir, const std::string& args) {
    const auto exe = std::filesystem::path(std::getenv("ZT_BUILD_DIR")) / "bin" / "grintax";
    std::vector<std::string> argv = {exe.string(), "--data-dir", dataDir.string()};
    std::istringstream words(args);  // the tests' arguments hold no blanks of their own
    for (std::string word; words >> word;) argv.push_back(word);
    const testsupport::RunResult result = testsupport::RunToEnd(std::move(argv));
    return {result.status, result.output};
}

// Runs the client program for a few frames with a scratch data folder.
ClientResult RunClient(const std::string& args) {
    launchtest::TempDir data;
    return RunClientIn(data.path() / "data", args);
}

// The shipped demo settings with every local server moved to the given port of 127.0.0.1.
std::filesystem::path SettingsAt(const launchtest::TempDir& dir, int port) {
    const auto file = dir.path() / "settings.json";
    devserver::WriteClientSettings(
        std::filesystem::path(std::getenv("ZT_SOURCE_DIR")) / "resources/ChannelSettings/ChannelSettings.json", file,
        {port, port, {}});
    return file;
}

// ... moved to a port where nothing listens, so the run does not depend on what this machine serves.
std::filesystem::path OfflineSettings(const launchtest::TempDir& dir) { return SettingsAt(dir, 9); }

}  // namespace

TEST(ClientOptions, ReadsTheLauncherOptions) {
    std::string error;
    auto options = ClientOptions::Parse({"--show-ui", "--non-interactive", "--settings", "/tmp/s.json"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->showUi);
    EXPECT_TRUE(options->nonInteractive);
    EXPECT_EQ(options->settingsFile, "/tmp/s.json");
    auto plain = ClientOptions::Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->showUi);
    EXPECT_FALSE(plain->nonInteractive);
    EXPECT_TRUE(plain->settingsFile.empty());
    EXPECT_FALSE(plain->tapDialogButton);
    EXPECT_TRUE(plain->pressKey.empty());
    EXPECT_FALSE(ClientOptions::Parse({"--settings"}, error));
    EXPECT_FALSE(ClientOptions::Parse({"--settings", ""}, error));

    auto driven = ClientOptions::Parse({"--tap-dialog-button", "--press-key", "leftShift"}, error);
    ASSERT_TRUE(driven) << error;
    EXPECT_TRUE(driven->tapDialogButton);
    EXPECT_EQ(driven->pressKey, "leftShift");
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"--press-key"}, {"--press-key", ""}, {"--press-key", "jump"}}) {
        EXPECT_FALSE(ClientOptions::Parse(bad, error));
    }
    EXPECT_NE(error.find("jump"), std::string::npos) << error;
}

TEST(ClientRun, BootsThroughTheFiveBootTasksIntoTheLaunchScreen) {
    launchtest::TempDir dir;
    const std::string settings = " --settings " + OfflineSettings(dir).string();
    const ClientResult run = RunClientIn(dir.path() / "data", "--frames 90 --show-ui --accept-agreement" + settings);
    EXPECT_EQ(run.status, 0) << run.out;
    size_t at = 0;
    for (const char* task : {"[boot] InitTolvaPrivacy", "[UI] TolvaAgreementView", "[boot] InitCrashReport",
                             "[boot] InitTolvaDB", "[boot] InitPerfanalyzer", "[boot] InitGameLaunchInfo",
                             "[UI] UIGameLanuchInfo(Clone)", "TxtTip  Text \"  V.4.3.11 U."}) {
        at = run.out.find(task, at);
        ASSERT_NE(at, std::string::npos) << task << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("加载 GameLaunchInfo 失败"), std::string::npos) << run.out;

    // Accepted once, the agreement is not asked again at the next start.
    const ClientResult again = RunClientIn(dir.path() / "data", "--frames 30 --show-ui" + settings);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("TolvaAgreementView"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("[boot] InitGameLaunchInfo"), std::string::npos) << again.out;
}

TEST(ClientRun, ScreenshotsShowEachNewScreenAndTheLastOne) {
    launchtest::TempDir dir;
    const auto shots = dir.path() / "shots";
    const ClientResult run =
        RunClientIn(dir.path() / "data", "--frames 90 --accept-agreement --screen 800x360 --screenshot " +
                                             shots.string() + " --settings " + OfflineSettings(dir).string());
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 3u) << run.out;
    EXPECT_EQ(files.front().filename().string(), "0001-TolvaAgreementView.png");
    EXPECT_NE(run.out.find("[screenshot] " + files.front().string()), std::string::npos) << run.out;
    EXPECT_NE(files.back().filename().string().find("-UIGameLanuchInfo(Clone).png"), std::string::npos) << files.back();
    for (size_t i = 0; i < files.size(); ++i) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%04zu-", i + 1);
        EXPECT_EQ(files[i].filename().string().rfind(prefix, 0), 0u) << files[i];
    }

    // The dialog's picture: the screen's size, its white panel and something darker on it.
    std::ifstream in(files.front(), std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture2D picture;
    ASSERT_TRUE(picture.LoadImage(png));
    EXPECT_EQ(picture.width() * 360, picture.height() * 800) << picture.width() << " x " << picture.height();
    int white = 0, dark = 0;
    for (const auto& p : picture.pixels()) {
        white += p.r > 240 && p.g > 240 && p.b > 240;
        dark += p.r < 100 && p.g < 100 && p.b < 100;
    }
    EXPECT_GT(white, static_cast<int>(picture.pixels().size() / 3));
    EXPECT_GT(dark, 100);
}

TEST(ClientRun, RefusingTheAgreementQuitsBeforeTheOtherBootTasks) {
    launchtest::TempDir dir;
    const ClientResult run = RunClientIn(
        dir.path() / "data", "--frames 120 --show-ui --refuse-agreement --settings " + OfflineSettings(dir).string());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("application quit"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[boot] InitCrashReport"), std::string::npos) << run.out;
}

TEST(ClientRun, SettingsFileIsReadFromTheGivenPath) {
    launchtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    launchtest::WriteFile(file, R"({"runtimeConfigs": [{"channel": "IOS"}]})");
    // Read from there: its lack of this platform's channel ends the start, naming that file.
    const ClientResult run = RunClient("--frames 3 --settings " + file.string());
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(file.string() + ": runtimeConfigs has no Default channel"), std::string::npos) << run.out;

    const ClientResult missing = RunClient("--frames 3 --settings " + (dir.path() / "absent.json").string());
    EXPECT_EQ(missing.status, 2) << missing.out;
}

// --resources replaces the built-in resources folder, and the default settings file is read from it.
TEST(ClientRun, ResourcesFolderIsTheGivenOneAndHoldsTheDefaultSettings) {
    launchtest::TempDir dir;
    const auto resources = dir.path() / "res";
    launchtest::WriteFile(resources / "ChannelSettings/ChannelSettings.json",
                          R"({"runtimeConfigs": [{"channel": "IOS"}]})");
    const ClientResult run = RunClient("--frames 3 --resources " + resources.string());
    // Read from there: its lack of this platform's channel ends the start, naming that file.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find((resources / "ChannelSettings/ChannelSettings.json").string() +
                           ": runtimeConfigs has no Default channel"),
              std::string::npos)
        << run.out;
}

TEST(ClientRun, AMissingResourcesFolderEndsTheRunAtStart) {
    launchtest::TempDir dir;
    launchtest::WriteFile(dir.path() / "file", "not a folder");
    for (const auto& folder : {dir.path() / "absent", dir.path() / "file"}) {
        const ClientResult run = RunClient("--frames 3 --resources " + folder.string());
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("resources folder not found: " + folder.string()), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("[boot]"), std::string::npos) << "nothing ran: " << run.out;
        EXPECT_EQ(run.out.find("stopped after"), std::string::npos) << "nothing ran: " << run.out;
    }
}

TEST(ClientRun, UnusableSettingsEndTheStartWithOneMessageNamingTheFile) {
    launchtest::TempDir dir;
    const auto file = dir.path() / "bad.json";
    const std::pair<std::string, std::string> cases[] = {
        {"not json at all", "is not a JSON object"},
        {"", "is not a JSON object"},
        {"{}", "no runtimeConfigs"},
        {"[]", "is not a JSON object"},
        {std::string("{\"cdnUrl\": \"a\0b\"}", 17), "holds NUL bytes"},
        {R"({"cdnUrl": 5, "runtimeConfigs": [{"channel": "Default"}]})", "cdnUrl is not a text"},
        {R"({"runtimeConfigs": []})", "runtimeConfigs has no Default channel"},
        {R"({"runtimeConfigs": {"channel": "Default"}})", "runtimeConfigs is not an array"},
        // A release build takes its content only over https, or from this device.
        {R"({"cdnUrl": "http://cdn.example/android", "runtimeConfigs": [{"channel": "Default"}]})",
         "cdnUrl http://cdn.example/android is plain http"},
        {R"({"packageGameInfoUrl": "http://user:pw@info.example/", "runtimeConfigs": [{"channel": "Default"}]})",
         "packageGameInfoUrl http://***@info.example/ is plain http"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        launchtest::WriteFile(file, text);
        const ClientResult run = RunClient("--seconds 5 --non-interactive --settings " + file.string());
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find("grintax: unusable settings file: " + file.string()), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(why), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("[boot]"), std::string::npos) << run.out;
    }
    // Good settings still start.
    EXPECT_EQ(RunClient("--frames 3 --settings " + OfflineSettings(dir).string()).status, 0);
}

// The agreement version the server publishes: a newer one is learned at one start and asked for at
// the next.
TEST(ClientRun, ANewerAgreementOnTheServerIsAskedForAgainAtTheFollowingStart) {
    devserver::Server server;
    auto agreement = std::make_shared<devserver::PrivacyEndpoints>();
    agreement->SetVersion(2);
    devserver::RegisterPrivacyEndpoints(server, agreement);
    server.Start();
    launchtest::TempDir dir;
    const std::string args = "--frames 90 --show-ui --settings " + SettingsAt(dir, server.Port()).string();
    const auto data = dir.path() / "data";

    const ClientResult first = RunClientIn(data, args + " --accept-agreement");
    EXPECT_NE(first.out.find("TolvaAgreementView"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("[boot] InitGameLaunchInfo"), std::string::npos) << first.out;
    const ClientResult second = RunClientIn(data, args);
    EXPECT_EQ(second.out.find("TolvaAgreementView"), std::string::npos) << second.out;

    agreement->SetVersion(3);
    const ClientResult learns = RunClientIn(data, args);
    EXPECT_EQ(learns.out.find("TolvaAgreementView"), std::string::npos) << learns.out;
    const ClientResult asks = RunClientIn(data, args + " --accept-agreement");
    EXPECT_NE(asks.out.find("TolvaAgreementView"), std::string::npos) << asks.out;
    EXPECT_NE(asks.out.find("[boot] InitGameLaunchInfo"), std::string::npos) << asks.out;
    EXPECT_GE(server.Log().Count(devserver::PrivacyEndpoints::kPath), 4u);
}
