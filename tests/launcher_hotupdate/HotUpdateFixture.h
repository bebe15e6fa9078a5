#pragma once

#include "support/Pump.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Engine.h"
#include "GameLaunchInfo.h"
#include "HotUpdateRuntime.h"
#include "HotUpdateTasks.h"
#include "Launch.h"
#include "LaunchServices.h"
#include "LogCapture.h"
#include "PackageUtil.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Utils/DirHashTable.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"
#include "Server.h"
#include "TimeUtil.h"
#include "endpoints/GameInfoEndpoints.h"

namespace hotupdatetest {

namespace fs = std::filesystem;
using Kind = zantrel::GameLaunchInfo::LanuchTaskEnum;
using Error = zantrel::GameLaunchInfo::LanuchErrorEnum;

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("hotupdate-test") {}
};

// A Player on a manual clock, a 1920 x 1080 Android phone with a scratch data folder, the local
// servers (game info, server list and, with `content`, a copy of a built CDN tree) and the channel
// settings pointing at them, every launch task passed over except the ones a test installs, and
// the launcher's dialogs and login-step reports recorded (the analyzer quiet, the cache manifests
// loaded at once; the rest of the asset layer real).
class HotUpdateTest : public ::testing::Test {
protected:
    class Agents : public zantrel::LaunchAgents {
    public:
        explicit Agents(std::vector<std::string>& reports) : reports_(reports) {}
        void ReportLoginLog(const std::string& name, int id) override {
            reports_.push_back(name + " " + std::to_string(id));
        }

    private:
        std::vector<std::string>& reports_;
    };
    class QuietAnalyzer : public zantrel::LaunchAnalyzer {
    public:
        void SetLog(const std::string&) override {}
        void SaveReport() override {}
    };
    class Assets : public zantrel::LaunchAssets {
    public:
        void InitSaveLocalPath(std::function<void()> done) override { done(); }
    };

    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.platform = engine::RuntimePlatform::Android;
        settings.persistentDataPath = (dir.path() / "data").string();
        settings.streamingAssetsPath = (dir.path() / "shipped").string();
        engine::Application::Configure(settings);
        engine::ScreenSettings screenSettings;
        screenSettings.width = 1920;
        screenSettings.height = 1080;
        engine::Screen::Configure(screenSettings);
        ResetStatics();

        devserver::ServerOptions options;
        if (!content.empty()) {
            // A restart in the test keeps the served copy (and whatever the test did to it).
            if (!fs::exists(dir.path() / "cdn" / "StreamingAssets")) {
                fs::create_directories(dir.path() / "cdn");
                fs::copy(content / "StreamingAssets", dir.path() / "cdn" / "StreamingAssets",
                         fs::copy_options::recursive);
            }
            options.content = dir.path() / "cdn";
        }
        server.emplace(options);
        devserver::RegisterGameInfoEndpoints(*server, gameInfo);
        server->Start();
        WriteSettings();

        zantrel::TimeUtil::SetDeviceClock([] { return int64_t{1'700'000'000'000}; });
        zantrel::Launch::RegisterComponentTypes();
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) PassOver(static_cast<Kind>(k));
        services = {std::make_shared<Agents>(reports), std::make_shared<QuietAnalyzer>(), std::make_shared<Assets>(),
                    std::make_shared<zantrel::HotUpdateRuntime>()};
        dialogToken = zantrel::GameLaunchInfo::dialogShown().Add(
            [this](Error error, const std::string& text) { dialogs.emplace_back(error, text); });
        player.emplace(engine::PlayerOptions{});
    }

    void TearDown() override {
        zantrel::GameLaunchInfo::dialogShown().Remove(dialogToken);
        screen.reset();
        player.reset();
        server.reset();
        ResetStatics();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        engine::Screen::Reset();
    }

    static void ResetStatics() {
        zantrel::PackageUtil::Reset();
        zantrel::GameServerUtil::Reset();
        zantrel::TimeUtil::Reset();
        zantrel::GameLaunchInfo::ClearTaskHandlers();
        zantrel::GameLaunchInfo::Task::ResetIdCounter();
        zantrel::AssetManager::ResetForTests();
        zantrel::AssetSettings::ResetForTests();
        zantrel::LodAssetUtil::ResetForTests();
        zantrel::HashUtil::ResetForTests();
    }

    void WriteSettings() {
        nlohmann::json s = {
            {"cdnUrl", server->Url("")},
            {"packageGameInfoUrl", server->Url(devserver::GameInfoEndpoints::kPrefix)},
            {"serverListUrl", serverListUrl},
            {"runtimeConfigs", nlohmann::json::array({{{"channel", "Default"}}})},
        };
        WriteText(dir.path() / "settings.json", s.dump());
        zantrel::PackageUtil::SetChannelSettingsFile(dir.path() / "settings.json");
    }

    // The kind passes straight on to the next task.
    static void PassOver(Kind kind) {
        zantrel::GameLaunchInfo::SetTaskHandler(kind, [](zantrel::GameLaunchInfo& s) { s.SetNextTask(); });
    }
    // The real handlers of these kinds (as HotUpdateTasks::Install sets them); the rest pass over.
    static void UseReal(std::initializer_list<Kind> kinds) {
        zantrel::HotUpdateTasks::Install();
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
            if (std::find(kinds.begin(), kinds.end(), static_cast<Kind>(k)) == kinds.end())
                PassOver(static_cast<Kind>(k));
        }
    }

    // The launch screen (no template: only its texts), its queue built; `ended` when End runs.
    void StartScreen() {
        auto go = engine::GameObject::Create("UIGameLanuchInfo");
        screen = go->AddComponent<zantrel::GameLaunchInfo>();
        screen->SetServices(services);
        screen->Init([this] { ended = true; });
    }

    // Frames (frameStep of manual time each, the screen stepped after each) until done() or a
    // real-time limit: the network answers on its own threads. With the clock standing still no
    // time-out of the client fires however long an answer takes.
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return testsupport::PumpUntil(
            [&] {
                player->RunFrames(1, frameStep);
                if (screen && engine::IsAlive(screen)) screen->Step();
            },
            done, limit);
    }
    bool RunUntilSettled() {
        return Pump([this] { return ended || !dialogs.empty(); });
    }

    // The queue has started `kind` or a later task.
    bool StartedOrPassed(Kind kind) const {
        if (!screen || !screen->currentTask()) return false;
        for (const auto& t : screen->tasks()) {
            if (t->TaskEnum() == kind) return false;
        }
        return true;
    }

    // What the launch tasks before the sync do: cache manifest, signed base table, bundle manifest.
    void PrepareAssets() {
        zantrel::AssetSettings::SetCdnUrlProvider([this] { return server->Url(""); });
        const auto pub = ReadBytes(keys / "content.pub");
        ASSERT_TRUE(zantrel::AssetSettings::SetContentPublicKey(std::string(pub.begin(), pub.end())));
        zantrel::AssetManager::InitSaveLocalPath();
        zantrel::AssetManager::ClientInit();
        auto map = std::make_shared<zantrel::DirHashMap>();
        std::optional<bool> read;
        engine::Routines::Start(zantrel::DirHashTable::GetServerAB(server->Url("/StreamingAssets/index/base"),
                                                                   zantrel::DirHashTable::Kind::Base, map,
                                                                   [&](bool ok) { read = ok; }));
        ASSERT_TRUE(Pump([&] { return read.has_value(); }));
        ASSERT_TRUE(*read);
        zantrel::AssetManager::SetServerDirHashMap(map);
        bool loaded = false;
        zantrel::AssetManager::LoadBundleManifest(
            [&](std::shared_ptr<zantrel::AssetManifest> m) { loaded = m != nullptr; });
        ASSERT_TRUE(Pump([&] { return loaded; }));
    }

    size_t CountLogs(std::string_view text) const {
        size_t n = 0;
        for (const auto& m : logs.messages()) n += m.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    TempDir dir;
    fs::path content;  // a built CDN tree to serve (set before SetUp)
    fs::path keys;     // its key folder
    std::string serverListUrl;
    double frameStep = 0.0;  // manual seconds per pumped frame; tests of time-outs and pauses set one
    engine::LogCapture logs;
    std::shared_ptr<devserver::GameInfoEndpoints> gameInfo = std::make_shared<devserver::GameInfoEndpoints>();
    std::optional<devserver::Server> server;
    std::optional<engine::Player> player;
    std::shared_ptr<zantrel::GameLaunchInfo> screen;
    bool ended = false;
    std::vector<std::pair<Error, std::string>> dialogs;
    std::vector<std::string> reports;
    zantrel::LaunchServices services;
    engine::Signal<Error, const std::string&>::Token dialogToken = 0;
};

}  // namespace hotupdatetest
