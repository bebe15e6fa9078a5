/*
 * Gives the asset tests a Player on a manual clock, a scratch folder and a clean asset layer,
 * together with helpers that build bundles and place them where AssetManager looks. A test stores
 * files with Cache, issues a request and calls Pump, which advances frames until its condition
 * holds. The asset layer keeps static state, so it is reset both before and after each test. SetUp
 * configures the application before it creates the player, and TearDown removes the player before
 * it resets the application.
 */
#pragma once

#include "support/Pump.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

#include "Application.h"
#include "Content/AssetBundle.h"
#include "Content/BundleWriter.h"
#include "Content/DataAssetTypes.h"
#include "Content/Resources.h"
#include "Engine.h"
#include "LogCapture.h"
#include "PlayerPrefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, the same result as an empty file.
inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders and truncates an existing file, so writing the same path twice
// leaves just the second content.
inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteText(const fs::path& p, const std::string& s) {
    WriteBytes(p, std::vector<uint8_t>(s.begin(), s.end()));
}

inline std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A bundle named `name` holding templates {path, root name}.
inline std::vector<uint8_t> TemplateBundle(const std::string& name,
                                           const std::vector<std::pair<std::string, std::string>>& templates) {
    // Each root name is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes. Tests read it back through root() to see which bundle answered.
    engine::BundleWriter writer(name, engine::BundleWriter::Compression::Never);
    for (const auto& [path, root] : templates)
        writer.Add(path, engine::AssetKind::Template, Bytes("{\"name\": \"" + root + "\"}"));
    return writer.Finish();
}

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("assets-test") {}
};

// A Player on a manual clock, a fresh persistent data folder, logs captured, the asset layer reset.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigureApplication(engine::RuntimePlatform::Android);
        Reset();
        player.emplace(engine::PlayerOptions{});
    }

    void TearDown() override {
        Reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        player.reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
    }

    // Starts from default settings, so values such as dataPath that a test set earlier are lost.
    // The persistent folder stays the same on every call, which lets a test change the platform
    // and still find its stored preferences.
    void ConfigureApplication(engine::RuntimePlatform platform, bool editor = false) {
        engine::ApplicationSettings settings;
        settings.platform = platform;
        settings.isEditor = editor;
        settings.persistentDataPath = (dir.path() / "data").string();
        settings.streamingAssetsPath = (dir.path() / "shipped").string();
        engine::Application::Configure(settings);
    }

    // Clears state held in static members only; files in the scratch folder and stored preferences
    // remain.
    static void Reset() {
        zantrel::AssetManager::ResetForTests();
        zantrel::AssetSettings::ResetForTests();
        zantrel::LodAssetUtil::ResetForTests();
        zantrel::HashUtil::ResetForTests();
    }

    fs::path DataDir() const { return dir.path() / "data"; }

    // Frames (1/60 s of manual time each) until done() or a real-time limit: the network answers
    // on its own threads.
    bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return testsupport::PumpUntil([&] { player->RunFrames(1); }, done, limit);
    }

    // Puts a file into the local cache and records it, as an earlier download would have.
    void Cache(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
               const std::string& hash = "00000000000000000000") {
        // The target comes from GetLocalAssetUrl, so the file lands exactly where the loader will
        // look for it, sub-folder included. InitSaveLocalPath should have run before this.
        WriteBytes(zantrel::AssetManager::GetLocalAssetUrl(folder, name), bytes);
        zantrel::AssetManager::LocalManifestCache()[name] = hash;
    }

    // Counts messages and not occurrences: a message that contains the text twice adds one.
    size_t CountLogs(std::string_view text) const {
        size_t n = 0;
        for (const auto& m : logs.messages())
            if (m.find(text) != std::string::npos) ++n;
        return n;
    }

    // Declared first and therefore destroyed last, after the log capture and the player.
    TempDir dir;
    engine::LogCapture logs;
    // Optional because the player can be built only after SetUp has configured the application,
    // and has to go in TearDown while those settings still exist.
    std::optional<engine::Player> player;
};

}  // namespace assettest
