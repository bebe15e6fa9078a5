#include <gtest/gtest.h>

#include "Application.h"
#include "InvalidOperationError.h"
#include "LaunchFixture.h"
#include "PackageUtil.h"

using launchtest::TempDir;
using launchtest::WriteFile;
using zantrel::PackageUtil;
using zantrel::RuntimeConfigs;
using Channel = zantrel::RuntimeConfigs::Channel;

namespace {

class PackageUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        PackageUtil::Reset();
        SetPlatform(engine::RuntimePlatform::Android);
        WriteFile(dir.path() / "settings.json", R"({
          "cdnUrl": "https://cdn.example/grintax/android",
          "packageGameInfoUrl": "https://info.example/",
          "serverListUrl": "https://dev.example/servers.txt",
          "contentPublicKey": "00ff",
          "perfAnalyzerServers": {"mainUrl": "https://perf.example/", "devPort": 7000},
          "runtimeConfigs": [
            {"channel": "Default", "crashReport": {"clientDsn": "dsn-android"}, "perfAnalyzer": {"clientToken": "t-default"},
             "tolvaAccount": {"agreementVersion": 2, "releaseAppId": "1000000001"}, "other": {"websiteUrl": "https://dl.example/"}},
            {"channel": 1, "crashReport": {"clientDsn": "dsn-mini"}},
            {"channel": "IOS", "crashReport": {"clientDsn": "dsn-ios"}},
            {"channel": "Default", "crashReport": {"clientDsn": "dsn-repeated"}}
          ]})");
        PackageUtil::SetChannelSettingsFile(dir.path() / "settings.json");
    }
    void TearDown() override {
        PackageUtil::Reset();
        engine::Application::Reset();
    }
    static void SetPlatform(engine::RuntimePlatform platform) {
        engine::ApplicationSettings settings;
        settings.platform = platform;
        engine::Application::Configure(settings);
    }

    TempDir dir;
    engine::LogCapture logs;
};

}  // namespace

TEST_F(PackageUtilTest, ChannelFollowsThePlatform) {
    const std::pair<engine::RuntimePlatform, Channel> cases[] = {
        {engine::RuntimePlatform::Android, Channel::Default},
        {engine::RuntimePlatform::IPhonePlayer, Channel::IOS},
        {engine::RuntimePlatform::WebGLPlayer, Channel::WebGL},
        {engine::RuntimePlatform::WindowsPlayer, Channel::Default},
        {engine::RuntimePlatform::LinuxEditor, Channel::Default},
    };
    for (const auto& [platform, channel] : cases) {
        PackageUtil::SetChannelSettingsFile(dir.path() / "settings.json");
        SetPlatform(platform);
        PackageUtil::InitializeConfig();
        EXPECT_EQ(PackageUtil::SelectedChannel(), channel) << engine::to_string(platform);
    }
}

TEST_F(PackageUtilTest, FirstSelectionIsKeptAndRepeatedChannelsLogged) {
    PackageUtil::InitializeConfig();
    SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    PackageUtil::InitializeConfig();
    EXPECT_EQ(PackageUtil::SelectedChannel(), Channel::Default);
    EXPECT_EQ(PackageUtil::GetCrashReportConfig().clientDsn, "dsn-android");  // the first entry wins
    EXPECT_TRUE(logs.Contains("存在相同渠道 Default 配置，请检查！", engine::LogType::Error));
    EXPECT_EQ(PackageUtil::GetRuntimeConfigs().size(), 3u);
    EXPECT_EQ(PackageUtil::GetPerfAnalyzerConfig().clientToken, "t-default");
    EXPECT_EQ(PackageUtil::GetTolvaAccountConfig().agreementVersion, 2);
    EXPECT_EQ(PackageUtil::GetOtherConfig(), "https://dl.example/");
}

TEST_F(PackageUtilTest, InitSetsVersionAndScreen) {
    engine::ScreenSettings screen;
    screen.width = 2400;
    screen.height = 1080;
    engine::Screen::Configure(screen);
    PackageUtil::Init();
    EXPECT_EQ(PackageUtil::showPackageVersion(), "4.3.11");
    EXPECT_EQ(PackageUtil::GetPackageVersion(), "4.3.11");
    EXPECT_EQ(PackageUtil::ScreenWidth(), 2400);
    EXPECT_EQ(PackageUtil::ScreenHeight(), 1080);
    EXPECT_TRUE(logs.Contains("当前包体版本：4.3.11 线上，打包模式：Release，服务器名称：正式服"));
    EXPECT_EQ(PackageUtil::GetBuildName(), "Release");
    EXPECT_EQ(PackageUtil::GetBuildPackageName(), "正式服");
    EXPECT_EQ(PackageUtil::GetServerName(), "正式服");
    EXPECT_TRUE(PackageUtil::IsRelease());
    EXPECT_TRUE(PackageUtil::IsEnabledHotCode());
    EXPECT_EQ(PackageUtil::GetBuildIndex(), 11);
    engine::Screen::Reset();
}

TEST_F(PackageUtilTest, RunTimeBasesReplaceTheSettingsOnes) {
    EXPECT_EQ(PackageUtil::GetCdnUrl(), "https://cdn.example/grintax/android");
    EXPECT_EQ(PackageUtil::GetPackageGameInfoUrl(), "https://info.example/");
    EXPECT_EQ(PackageUtil::ServerListUrl(), "https://dev.example/servers.txt");
    EXPECT_EQ(PackageUtil::GetContentPublicKey(), "00ff");
    const auto servers = PackageUtil::GetPerfAnalyzerServers();
    EXPECT_EQ(servers.mainUrl, "https://perf.example/");
    EXPECT_EQ(servers.devPort, 7000);
    EXPECT_EQ(servers.devHost, std::nullopt);
    PackageUtil::SetCdnUrl("http://127.0.0.1:9/cdn");
    EXPECT_EQ(PackageUtil::GetCdnUrl(), "http://127.0.0.1:9/cdn/android");
    PackageUtil::SetGameInfoUrl("http://127.0.0.1:9/info/");
    EXPECT_EQ(PackageUtil::GetPackageGameInfoUrl(), "http://127.0.0.1:9/info/");
    EXPECT_EQ(PackageUtil::PackageInfoLines("http://x/game_info_android.txt?1"),
              (std::vector<std::string>{"HotCodeMode:ALL", "cdnUrl:http://127.0.0.1:9/cdn/android",
                                        "gameInfoUrl:http://x/game_info_android.txt?1"}));

    const std::pair<engine::RuntimePlatform, const char*> folders[] = {
        {engine::RuntimePlatform::Android, "android"},       {engine::RuntimePlatform::IPhonePlayer, "ios"},
        {engine::RuntimePlatform::WindowsPlayer, "windows"}, {engine::RuntimePlatform::WebGLPlayer, "wxminigame"},
        {engine::RuntimePlatform::LinuxPlayer, ""},
    };
    for (const auto& [platform, folder] : folders) {
        SetPlatform(platform);
        EXPECT_EQ(PackageUtil::GetPlatformFolder(), folder);
    }
}

TEST_F(PackageUtilTest, MissingChannelFailsLaterReads) {
    WriteFile(dir.path() / "only-ios.json", R"({"runtimeConfigs": [{"channel": "IOS"}]})");
    PackageUtil::SetChannelSettingsFile(dir.path() / "only-ios.json");
    PackageUtil::InitializeConfig();
    EXPECT_TRUE(logs.Contains("不存在当前 【Default】 的配置数据，请检查", engine::LogType::Error));
    EXPECT_EQ(PackageUtil::SelectedChannel(), std::nullopt);
    EXPECT_THROW(PackageUtil::GetPerfAnalyzerConfig(), runtime::InvalidOperationError);
    EXPECT_THROW(PackageUtil::GetOtherConfig(), runtime::InvalidOperationError);
    EXPECT_EQ(PackageUtil::GetCdnUrl(), "");
}

TEST_F(PackageUtilTest, MalformedSettingsAreRefusedWithoutLoggingValues) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"runtimeConfigs": [{"channel": "Default", "tolvaDB": {"devAccessKeySecret": 12345}}]})",
         "tolvaDB.devAccessKeySecret is not a text"},
        {R"({"runtimeConfigs": [{"channel": "Moon", "tolvaDB": {"devAccessKeySecret": "s3cr3t-value"}}]})",
         "channel is not one of"},
        {R"({"cdnUrl": 5})", "cdnUrl is not a text"},
        {R"({"runtimeConfigs": {"channel": "Default"}})", "runtimeConfigs is not an array"},
        {R"({"runtimeConfigs": [{"tencentAws": {"appId": "s3cr3t-value"}}]})",
         "tencentAws.appId is not a whole number"},
        {R"(not json s3cr3t-value)", "is not a JSON object"},
        {R"({"perfAnalyzerServers": {"devPort": 70000}})", "perfAnalyzerServers.devPort is not a port"},
    };
    for (const auto& [text, why] : cases) {
        logs.Clear();
        WriteFile(dir.path() / "bad.json", text);
        PackageUtil::SetChannelSettingsFile(dir.path() / "bad.json");
        EXPECT_FALSE(PackageUtil::LoadChannelSettings()) << text;
        EXPECT_TRUE(logs.Contains(why, engine::LogType::Error)) << text;
        for (const auto& m : logs.messages()) EXPECT_EQ(m.find("s3cr3t"), std::string::npos) << m;
        EXPECT_TRUE(PackageUtil::GetRuntimeConfigs().empty());
    }
    PackageUtil::SetChannelSettingsFile(dir.path() / "absent.json");
    EXPECT_FALSE(PackageUtil::LoadChannelSettings());
    EXPECT_TRUE(logs.Contains("cannot read", engine::LogType::Error));
}

TEST_F(PackageUtilTest, ShippedSettingsFilesReadCleanly) {
    const auto resources = std::filesystem::path(std::getenv("ZT_SOURCE_DIR")) / "resources" / "ChannelSettings";
    for (const char* name : {"ChannelSettings.json", "ChannelSettings.sample.json"}) {
        PackageUtil::SetChannelSettingsFile(resources / name);
        ASSERT_TRUE(PackageUtil::LoadChannelSettings()) << name;
        const auto configs = PackageUtil::GetRuntimeConfigs();
        EXPECT_EQ(configs.size(), 3u) << name;
        for (const auto& [channel, config] : configs) {
            EXPECT_EQ(config.tolvaAccount.agreementVersion, 2) << name;
            EXPECT_FALSE(config.perfAnalyzer.clientToken.empty()) << name;
            EXPECT_FALSE(config.crashReport.clientDsn.empty()) << name;
            EXPECT_FALSE(config.other.websiteUrl.empty()) << name;
        }
        EXPECT_NE(configs.at(Channel::Default).crashReport.clientDsn, configs.at(Channel::IOS).crashReport.clientDsn);
        EXPECT_NE(configs.at(Channel::Default).perfAnalyzer.clientToken,
                  configs.at(Channel::WebGL).perfAnalyzer.clientToken);
        EXPECT_EQ(configs.at(Channel::Default).perfAnalyzer.clientToken,
                  configs.at(Channel::IOS).perfAnalyzer.clientToken);
    }
    // The demo's file points at the local servers.
    PackageUtil::SetChannelSettingsFile(resources / "ChannelSettings.json");
    EXPECT_EQ(PackageUtil::CdnUrl().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(PackageUtil::PackageGameInfoUrl().rfind("http://127.0.0.1:", 0), 0u);
}
