/*
 * Puts process-wide state (application settings, device clock, agent singletons and the analytics
 * bridge) into a known condition before a test and undoes it afterwards. SetUp configures the
 * application, writes a channel file and loads it through PackageUtil, then clears the agents and
 * puts a pipeline-backed bridge in place of the native analytics class. Calls made through that
 * bridge end up in the pipeline, where Reports and Called read them back. Because the state is
 * global, a derived fixture that overrides SetUp or TearDown has to call the base version as well.
 */
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "CrashReportSDKAgent.h"
#include "Json.h"
#include "LinuxAnalyticsBridge.h"
#include "LinuxAnalyticsPipeline.h"
#include "LinuxRestartTool.h"
#include "LogCapture.h"
#include "NativeAnalyticsBridge.h"
#include "NativeClassOverride.h"
#include "PackageUtil.h"
#include "Player.h"
#include "TimeUtil.h"
#include "TolvaComplianceAgent.h"
#include "TolvaDBSDK.h"
#include "TolvaDBSDKAgent.h"
#include "internal/Agent/TolvaDBAgent.h"
#include "internal/Utils/TolvaDBNotificationCenter.h"

namespace agentstest {

// The device clock of the tests: 2024-03-09 16:00:00 UTC.
constexpr int64_t kNowSeconds = 1710000000;

// An Android application with its own data folder and channel settings, a player on a manual
// clock, a fixed device clock and the analytics bridge over a pipeline the test owns.
class AgentsTest : public testing::Test {
protected:
    // The application is configured before WriteSettings because loading the channel settings
    // depends on the platform set here.
    void SetUp() override {
        std::filesystem::create_directories(folder);
        engine::ApplicationSettings settings;
        settings.platform = engine::RuntimePlatform::Android;
        settings.persistentDataPath = (folder / "data").string();
        engine::Application::Configure(settings);
        WriteSettings("https://download.example.test/grintax");
        // The device clock works in milliseconds, so 1710000000 becomes 1710000000000. It stays
        // fixed however many frames the player runs.
        zantrel::TimeUtil::SetDeviceClock([] { return kNowSeconds * 1000; });
        ResetAgents();
        pipeline = std::make_shared<android::LinuxAnalyticsPipeline>(
            android::LinuxAnalyticsPipeline::Options{.dataFolder = folder / "data" / "TolvaDB"});
        bridge = std::make_unique<android::NativeClassOverride>(
            android::NativeAnalyticsBridge::kClassName, std::make_shared<android::LinuxAnalyticsBridge>(pipeline));
    }

    // Undoes SetUp from the users down to what they use: the agents let go first, then the bridge
    // override, then this fixture's reference to the pipeline that the bridge shares. The global
    // application settings go last.
    void TearDown() override {
        ResetAgents();
        bridge.reset();
        pipeline.reset();
        player.reset();
        zantrel::TimeUtil::Reset();
        zantrel::PackageUtil::Reset();
        engine::Application::Reset();
    }

    // Runs at both ends of a test, so neither leftovers from an earlier test nor this test's own
    // state carry over. A fixture for an agent that isn't listed here must reset it itself.
    static void ResetAgents() {
        zantrel::TolvaDBSDKAgent::ResetForTests();
        zantrel::CrashReportSDKAgent::ResetForTests();
        zantrel::TolvaComplianceAgent::ResetForTests();
        zantrel::tolvadb::bridge::TolvaDBAgent::Reset();
        zantrel::tolvadb::TolvaDBSDK::ClearInitCompletedForTests();
        zantrel::tolvadb::TolvaDBNotificationCenter::Default().Clear();
        android::LinuxRestartTool::Reset();
    }

    // Channel settings with the given download page, selected again.
    void WriteSettings(const std::string& websiteUrl) {
        runtime::Json channel = {
            {"channel", "Default"},
            {"tolvaAccount",
             {{"devAppId", "1001"},
              {"releaseAppId", "1000000001"},
              {"agreementVersion", 2},
              {"agreementTermsOfUseUrl", "https://agree.example.test/terms"},
              {"agreementPrivacyProtocolUrl", "https://agree.example.test/privacy"},
              {"agreementChildProtocolUrl", "https://agree.example.test/child"}}},
            {"tolvaDB",
             {{"devAccessKey", "DEV-KEY"},
              {"devAccessKeySecret", "DEV-SECRET-0001"},
              {"releaseAccessKey", "REL-KEY"},
              {"releaseAccessKeySecret", "REL-SECRET-0002"},
              {"endpoint", "https://ingest.example.test"}}},
            {"crashReport",
             {{"clientDsn", "https://PUBLICKEY123@crash.example.test/7"},
              {"clientProject", "grintax-android"},
              {"clientOrganization", "grintax"},
              {"clientAuth", "AUTH-TOKEN-XYZ"}}},
            {"attribution",
             {{"devAccessToken", "ATTRDEV0000000000000000000000001"},
              {"releaseAccessToken", "ATTRREL0000000000000000000000002"}}},
            {"other", {{"websiteUrl", websiteUrl}}},
        };
        const auto file = folder / "ChannelSettings.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Init reads the file.
        std::ofstream(file) << runtime::Json{{"runtimeConfigs", runtime::Json::array({channel})}}.dump();
        // The earlier selection is dropped first, then the file is named, then Init loads it. This
        // lets a test call WriteSettings again halfway through and have the new values take
        // effect.
        zantrel::PackageUtil::Reset();
        zantrel::PackageUtil::SetChannelSettingsFile(file);
        zantrel::PackageUtil::Init();
    }

    // Blocks the calling thread until the pipeline reports that it has no work left. The wait has
    // no time limit, and the callback refers to a local promise, so the function must not return
    // before the callback has run.
    void PipelineIdle() {
        std::promise<void> idle;
        auto done = idle.get_future();
        pipeline->WhenIdle([&idle] { idle.set_value(); });
        done.wait();
    }

    // The (name, compact properties) of every reportEvent / reportCustom call so far.
    std::vector<runtime::Json> Reports() const {
        std::vector<runtime::Json> out;
        for (const auto& c : pipeline->calls())
            if (c.method == "reportEvent" || c.method == "reportCustom") out.push_back(c.args);
        return out;
    }

    // Compares whole method names, so a prefix such as "report" does not match "reportEvent".
    bool Called(const std::string& method) const {
        for (const auto& m : pipeline->methods())
            if (m == method) return true;
        return false;
    }

    engine::LogCapture logs;
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    testsupport::TempDir folderDir{"zt-agents"};
    // Initialised from folderDir, so it must stay declared after it; members are initialised in
    // declaration order.
    std::filesystem::path folder = folderDir.path();
    std::shared_ptr<android::LinuxAnalyticsPipeline> pipeline;
    std::unique_ptr<android::NativeClassOverride> bridge;
};

}  // namespace agentstest
