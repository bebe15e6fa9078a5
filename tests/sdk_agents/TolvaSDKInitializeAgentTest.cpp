/*
 * Starts the SDK through its agent against a local server and reads back the configuration, the
 * requests and the callbacks that result. The fixture first clears the SDK's process-wide
 * services, then writes a channel settings file, installs its own HTTP manager and points the
 * service hosts at the server; the order matters because the clearing step also resets the class
 * factory and the hosts. Network answers arrive while frames run, so the tests pump the player
 * until a condition holds. The mock account back end is tested without the fixture, since it
 * answers with neither server nor frames.
 */
#include "support/TempDir.h"
// The SDK start through the agents, against the local SDK servers.
#include "support/Pump.h"
#include <gtest/gtest.h>

#include "Account/Analysis/InnerAnalysisConfig.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "Announcement/AnnouncementService.h"
#include "Announcement/OperationsLogManager.h"
#include "Application.h"
#include "Guid.h"
#include "Initializer/TolvaInitializer.h"
#include "LinuxHttpManager.h"
#include "Localization/InternalLocalization.h"
#include "LogCapture.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeClassFactory.h"
#include "NativeClassOverride.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "Network/NetworkService.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"
#include "PackageUtil.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Server.h"
#include "TolvaAccount/BaseAccountSDK.h"
#include "TolvaAccount/MockAccountSDK.h"
#include "TolvaSDKInitializeAgent.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace zantrel::test {
namespace {

class SdkStartAgent : public ::testing::Test {
protected:
    // Everything here has to be in place before a test calls InitSDK, which reads the channel
    // settings and sends its first request to the hosts set below.
    void SetUp() override {
        std::filesystem::create_directories(folder);
        engine::ApplicationSettings settings;
        // The data path lies in the test's own temporary folder, so nothing stored by one test is
        // found by the next.
        settings.persistentDataPath = (folder / "data").string();
        engine::Application::Configure(settings);
        ResetSdk();
        WriteSettings();
        http = std::make_shared<android::LinuxHttpManager>();
        // Must come after ResetSdk(), which resets the native class factory. The optional keeps
        // the override in force until TearDown() releases it.
        httpOverride.emplace(android::NativeHttpManager::kClassName, http);
        // Shared with the endpoints, so a test can ask how many init requests the server counted
        // for an app id.
        apps = devserver::SdkAppTable::WithDemoApp();
        devserver::RegisterSdkCoreEndpoints(server, {apps, nullptr});
        devserver::RegisterAnnouncementEndpoints(server, announcements);
        server.Start();
        // Also has to follow ResetSdk(), which puts the hosts back, and the start of the server,
        // whose URL it takes.
        ServiceApiHosts::Set(ServiceTarget::Mainland, ServiceEnvironment::Release, server.Url(""));
        TolvaInitializer::PreLoadRuntimeServiceModule();  // as the engine does when it loads the code
    }

    void TearDown() override {
        // The services go first, while the server and the HTTP override they use still exist. The
        // stores are closed before the application settings that hold their path are reset.
        ResetSdk();
        player.reset();
        server.Stop();
        httpOverride.reset();
        http.reset();
        engine::PlayerPrefs::Close();
        PackageUtil::Reset();
        engine::Application::Reset();
    }

    // Runs at both ends of a test, so a test neither inherits a started SDK nor leaves one behind.
    // A new process-wide SDK service should be added here, or its state will carry over from test
    // to test.
    static void ResetSdk() {
        TolvaSDKInitializeAgent::ResetForTests();
        AnnouncementService::ResetService();
        OperationsLogManager::Reset();
        NetworkService::ResetMain();
        ModuleRegister::Service().Reset();
        NotificationCenter::Default().Reset();
        InternalLocalization::ResetService();
        NativePlatformKit::SetService(nullptr);
        Logger::Reset();
        ServiceApiHosts::Reset();
        TolvaInitializer::SetDebugLog(false);
        android::NativeClassFactory::Instance().Reset();
    }

    // Writes one channel with a different app id for each build kind, so the id alone tells which
    // one a start took: 1001 for development, 1000000001 for release. Only release analysis keys
    // are given, which is why the development key comes out empty.
    void WriteSettings() {
        runtime::Json channel = {
            {"channel", "Default"},
            {"tolvaAccount",
             {{"devAppId", "1001"},
              {"releaseAppId", "1000000001"},
              {"jumpMiniGameName", "jump-game"},
              {"jumpMiniGameOriginId", "gh_jump"},
              {"analysisReleaseAccessKeyId", "REL-ID"},
              {"analysisReleaseAccessKeySecret", "REL-SECRET"},
              {"analysisEndpoint", "https://analysis.example.test"}}},
        };
        const auto file = folder / "ChannelSettings.json";
        std::ofstream(file) << runtime::Json{{"runtimeConfigs", runtime::Json::array({channel})}}.dump();
        // Reset, file, Init, in this order: the file name is given after the reset and before the
        // load.
        PackageUtil::Reset();
        PackageUtil::SetChannelSettingsFile(file);
        PackageUtil::Init();
    }

    // Runs frames one at a time, with no game time passing, until the condition holds or ten
    // seconds are over. The tests assert the result, so a missing answer fails instead of hanging.
    bool Pump(const std::function<bool()>& done) {
        return testsupport::PumpUntil([&] { player->RunFrames(1, 0.0); }, done, std::chrono::seconds(10));
    }

    static std::shared_ptr<IRegisterConfiguration> Configuration() {
        return ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    }

    template <class T>
    static std::shared_ptr<T> Extra(const char* name) {
        // Finds the first extra configuration with that name and casts it to the type asked for.
        // The result is null when the name is missing and also when the entry has another type, so
        // callers assert it before use.
        for (const auto& extra : Configuration()->ExraConfigs())
            if (extra && extra->Name() == name) return std::dynamic_pointer_cast<T>(extra);
        return nullptr;
    }

    engine::LogCapture logs;
    testsupport::TempDir folderDir{"zt-sdk-start"};
    // Taken from folderDir, which must therefore stay declared above it: members are initialised
    // in the order of declaration.
    std::filesystem::path folder = folderDir.path();
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    std::shared_ptr<android::LinuxHttpManager> http;
    std::optional<android::NativeClassOverride> httpOverride;
    std::shared_ptr<devserver::SdkAppTable> apps;
    std::shared_ptr<devserver::AnnouncementEndpoints> announcements =
        std::make_shared<devserver::AnnouncementEndpoints>();
    devserver::Server server;
};

// Follows one release start from the settings file to the server, then starts again with the other
// flag to show that the first start stands.
TEST_F(SdkStartAgent, StartsOnceWithTheReleaseAppTheChannelAndTheExtraConfigurations) {
    auto& agent = TolvaSDKInitializeAgent::Instance();
    agent.InitSDK(true);
    ASSERT_TRUE(agent.isInitialized());
    ASSERT_TRUE(ModuleRegister::Service().SetupDone());
    auto configuration = Configuration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->AppID(), "1000000001");
    EXPECT_EQ(configuration->Channel(), "zantrel");
    EXPECT_EQ(configuration->SdkServiceTarget(), ServiceTarget::Mainland);
    EXPECT_FALSE(TolvaInitializer::DebugLog());

    auto weChat = Extra<TSDKWeChatExtraConfig>(TSDKWeChatExtraConfig::ConfigName);
    ASSERT_TRUE(weChat);
    EXPECT_EQ(weChat->MiniGameName, "jump-game");
    EXPECT_EQ(weChat->MiniGameOriginID, "gh_jump");
    // The settings name no path, so the field stays empty, while the two names above come straight
    // from the file.
    EXPECT_EQ(weChat->MiniGamePath, "");
    EXPECT_EQ(weChat->MiniGameType, WeChatMiniGameType::Release);
    auto analysis = Extra<InnerAnalysisConfig>(InnerAnalysisConfig::ConfigName);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->ReleaseAccessKeyId, "REL-ID");
    EXPECT_EQ(analysis->ReleaseAccessKeySecret, "REL-SECRET");
    EXPECT_EQ(analysis->DevAccessKeyId, "");
    EXPECT_EQ(analysis->EndPoint, "https://analysis.example.test");

    // The app configuration of the release app arrives from the gateway.
    ASSERT_TRUE(Pump([&] { return configuration->IsUpdated(); }));
    // Exactly one request for the release app: the id reached the server, and the start did not
    // ask twice.
    EXPECT_EQ(apps->InitInfoCount("1000000001"), 1);

    // A later start (the payment agent's, in development) changes nothing: the first caller's flag holds.
    agent.InitSDK(false);
    // The second InitSDK asked for development, yet the id is still the release one and the debug
    // log is still off.
    EXPECT_EQ(Configuration()->AppID(), "1000000001");
    EXPECT_FALSE(TolvaInitializer::DebugLog());
    // The secret was read back from the configuration above, so it is in memory; this checks that
    // no log line repeats it.
    for (const auto& line : logs.messages()) EXPECT_EQ(line.find("REL-SECRET"), std::string::npos) << line;
}

TEST_F(SdkStartAgent, ADevelopmentStartTakesTheDevelopmentAppAndTheCoreDebugLog) {
    TolvaSDKInitializeAgent::Instance().InitSDK(false);
    EXPECT_EQ(Configuration()->AppID(), "1001");
    EXPECT_TRUE(TolvaInitializer::DebugLog());
    ASSERT_TRUE(Pump([&] { return Configuration()->IsUpdated(); }));
    // Counted under 1001, which shows that the development id was also the one sent to the server
    // and not just the one kept in the configuration.
    EXPECT_EQ(apps->InitInfoCount("1001"), 1);
}

// Each fetch hands out one announcement, in the order of the list. When none is left the callback
// still runs, with neither title nor content, so a caller can fetch again until it gets nothing.
TEST_F(SdkStartAgent, EachUnreadAnnouncementIsHandedOutOnceThenNothing) {
    devserver::AnnouncementEndpoints::ListReply reply;
    reply.list =
        nlohmann::json::array({devserver::AnnouncementEndpoints::Item("a1", "第一条", "内容一", 10, 0, 4102444800),
                               devserver::AnnouncementEndpoints::Item("a2", "第二条", "内容二", 10, 0, 4102444800)});
    announcements->SetReply(reply);
    TolvaSDKInitializeAgent::Instance().InitSDK(true);
    BaseAccountSDK backEnd;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> answers;
    // Each round waits for its own answer before the next fetch, so the size of the list equals
    // the round: 1, 2, then 3. The wait also keeps the captured list alive until the callback has
    // run.
    for (std::size_t i = 1; i <= 3; ++i) {
        backEnd.FetchAnnouncement(
            [&](const std::optional<std::string>& title, const std::optional<std::string>& content) {
                answers.emplace_back(title, content);
            });
        ASSERT_TRUE(Pump([&] { return answers.size() == i; })) << i;
    }
    EXPECT_EQ(answers[0], std::make_pair(std::optional<std::string>("第一条"), std::optional<std::string>("内容一")));
    EXPECT_EQ(answers[1], std::make_pair(std::optional<std::string>("第二条"), std::optional<std::string>("内容二")));
    // The server's reply was set once and still lists two items, so the empty third answer comes
    // from both having been handed out.
    EXPECT_EQ(answers[2], std::make_pair(std::optional<std::string>(), std::optional<std::string>()));
}

// A server error must not leave the caller waiting: the callback runs once, without a title, and
// the error goes to the log.
TEST_F(SdkStartAgent, AFailedAnnouncementFetchIsLoggedAndAnsweredWithNothing) {
    devserver::AnnouncementEndpoints::ListReply reply;
    reply.answer = devserver::SdkReply::Fail(500, 50000, "boom");
    announcements->SetReply(reply);
    TolvaSDKInitializeAgent::Instance().InitSDK(true);
    BaseAccountSDK backEnd;
    int calls = 0;
    // Starts with a value, so an empty title afterwards can come from the callback alone and not
    // from the initial state.
    std::optional<std::string> title = "unset";
    backEnd.FetchAnnouncement([&](const std::optional<std::string>& t, const std::optional<std::string>&) {
        ++calls;
        title = t;
    });
    ASSERT_TRUE(Pump([&] { return calls == 1; }));
    EXPECT_FALSE(title);
    EXPECT_TRUE(logs.Contains("Announcement=> FetchData - errorCode: "));
}

// The mock answers Login inside the call itself, so the result is checked without running a frame.
// Success comes without an access token, so code that needs one has to cope with its absence when
// run against the mock.
TEST(MockAccountSDK, LogsInAtOnceWithoutATokenAndNeverAnswersAnnouncements) {
    MockAccountSDK mock;
    std::optional<AccountLoginResult> result;
    mock.Login([&](AccountLoginResult r) { result = r; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, AccountLoginStatus::Success);
    EXPECT_FALSE(result->accessToken);
    EXPECT_EQ(result->errorCode, 0);
    bool answered = false;
    mock.FetchAnnouncement(
        [&](const std::optional<std::string>&, const std::optional<std::string>&) { answered = true; });
    // Unlike BaseAccountSDK, the mock does not call back here even with nothing to show, so no
    // step may wait for this answer.
    EXPECT_FALSE(answered);
    EXPECT_EQ(to_string(AccountLoginStatus::Frozen), "Frozen");
}

}  // namespace
}  // namespace zantrel::test
