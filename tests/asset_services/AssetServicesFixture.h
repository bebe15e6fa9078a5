#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>

#include "Scripts/Asset/AssetCsvManager.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/AudioPoolManager.h"
#include "Scripts/Asset/Debugger/DebuggerInRuntime.h"
#include "Scripts/Asset/TemplatePoolManager.h"
#include "Scripts/Asset/TextSource.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

#include "Application.h"
#include "Audio/AudioTypes.h"
#include "Content/AssetBundle.h"
#include "Content/BundleWriter.h"
#include "Engine.h"
#include "LogCapture.h"
#include "PlayerPrefs.h"
#include "Time.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace assetservices {

namespace fs = std::filesystem;

inline std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One bundle entry: path, kind, JSON text.
struct Entry {
    std::string path;
    engine::AssetKind kind;
    std::string json;
};

inline std::vector<uint8_t> MakeBundle(const std::string& name, const std::vector<Entry>& entries) {
    engine::BundleWriter writer(name, engine::BundleWriter::Compression::Never);
    for (const auto& e : entries) writer.Add(e.path, e.kind, Bytes(e.json));
    return writer.Finish();
}

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("asset-services") {}
};

// A device-like client on a manual clock: assets come from the local cache only (nothing can be
// fetched), logs are captured, every service starts clean.
class AssetServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.platform = engine::RuntimePlatform::Android;
        settings.persistentDataPath = (dir.path() / "data").string();
        settings.streamingAssetsPath = (dir.path() / "shipped").string();
        engine::Application::Configure(settings);
        Reset();
        player.emplace(engine::PlayerOptions{});
        engine::AudioTypes::RegisterAll();
        zantrel::AssetManager::ClientInit();
        zantrel::AssetManager::InitSaveLocalPath();
    }

    void TearDown() override {
        Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        player.reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
    }

    static void Reset() {
        zantrel::AssetManager::ResetForTests();
        zantrel::AssetSettings::ResetForTests();
        zantrel::LodAssetUtil::ResetForTests();
        zantrel::HashUtil::ResetForTests();
        zantrel::AudioPoolManager::ResetForTests();
        zantrel::TemplatePoolManager::ResetForTests();
        zantrel::DebuggerInRuntime::ResetForTests();
        zantrel::AssetCsvManager::ClearAllCache();
    }

    // A text of the local cache, as AssetManager::LoadCSV(url) finds it.
    void CacheCsv(const std::string& url, std::string_view text) {
        const std::string name = zantrel::TextSource::TextFileName(url + ".csv");
        WriteBytes(zantrel::AssetManager::GetLocalAssetUrl("Configs", name), Bytes(text));
        zantrel::AssetManager::LocalManifestCache()[name] = "00000000000000000000";
    }

    // The bundle that holds `url`, with the given entries, in the local cache.
    std::string CacheBundleFor(const std::string& url, const std::vector<Entry>& entries) {
        const std::string name = zantrel::AssetManager::GetAssetBundleName(url);
        WriteBytes(zantrel::AssetManager::GetLocalAssetUrl("Bundle", name), MakeBundle(name, entries));
        zantrel::AssetManager::LocalManifestCache()[name] = "00000000000000000000";
        return name;
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) { return player->RunUntil(done, maxFrames); }

    // Advances the real clock without running a frame.
    void AdvanceClock(double seconds) { player->manualClock()->Advance(seconds); }
    double Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

    // A few frames of almost no real time but several seconds of game time each, so every pool's
    // sweep countdown runs out and each sweep runs at least once.
    void RunSweeps() {
        const float scale = engine::Time::timeScale();
        engine::Time::setTimeScale(1000.0f);
        player->RunFrames(3, 0.003);
        engine::Time::setTimeScale(scale);
    }

    size_t CountLogs(std::string_view text) const {
        size_t n = 0;
        for (const auto& m : logs.messages())
            if (m.find(text) != std::string::npos) ++n;
        return n;
    }

    TempDir dir;
    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

}  // namespace assetservices
