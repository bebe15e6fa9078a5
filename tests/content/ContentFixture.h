/*
 * Gives the content tests a common base: helpers for scratch files, test types that read
 * themselves from JSON, and a fixture that runs a Player around them. SetUp points the
 * application's data folder into the scratch directory, creates the Player, then registers the
 * types under the names that test JSON uses in "type". Loading or instantiating content then
 * reaches the Deserialize and OnLoad methods here, which keep what they read in public fields for
 * tests to compare. TearDown takes the registrations back, so they do not carry over into the next
 * test.
 */
#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Content/AssetBundle.h"
#include "Content/DataAsset.h"
#include "Content/DataAssetTypes.h"
#include "Content/ISerializableComponent.h"
#include "Content/Template.h"
#include "Content/TemplateContext.h"
#include "Engine.h"
#include "JsonUtil.h"
#include "LogCapture.h"

namespace contenttest {

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("content-test") {}
};

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty vector,
// so absent and empty files look alike to the caller.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& p) {
    const auto b = ReadBytes(p);
    return std::string(b.begin(), b.end());
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    // An ofstream does not create folders, so the missing parents have to exist before the file is
    // opened.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteText(const std::filesystem::path& p, const std::string& s) {
    WriteBytes(p, std::vector<uint8_t>(s.begin(), s.end()));
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A component with plain fields.
class Label : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::string text;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext&) override {
        text = fields.value("text", std::string());
    }
};

// A component with every kind of reference; remembers what it saw in Awake.
class Spinner : public engine::Behaviour, public engine::ISerializableComponent {
public:
    float speed = 0.0f;
    std::shared_ptr<engine::GameObject> target;
    std::shared_ptr<Label> label;
    std::shared_ptr<engine::Asset> settings;
    std::shared_ptr<engine::Template> sibling;
    // Stays empty until Awake runs, which tells "Awake has not run" apart from "Awake ran while
    // speed was 0".
    std::optional<float> speedInAwake;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& ctx) override {
        // Throwing is how this component refuses its fields. TemplateTest looks for this message
        // in the error from Instantiate.
        if (fields.contains("speed") && !fields["speed"].is_number())
            throw std::invalid_argument("speed is not a number");
        speed = fields.value("speed", 0.0f);
        // A reference whose key is absent leaves its pointer null without asking the context, so
        // it causes no warning. A key that is present but leads nowhere also ends as null.
        if (fields.contains("target")) target = ctx.ObjectRef(fields["target"]);
        if (fields.contains("label")) label = ctx.ComponentRef<Label>(fields["label"]);
        if (fields.contains("settings")) settings = ctx.AssetRef(fields["settings"]);
        if (fields.contains("sibling")) sibling = ctx.AssetRef<engine::Template>(fields["sibling"]);
    }

protected:
    void Awake() override { speedInAwake = speed; }
};

// A typed data asset.
class GameSettings : public engine::DataAsset {
public:
    int speed = 0;
    std::string title;
    bool enabled = false;

protected:
    void OnLoad(const runtime::Json& data, const engine::AssetResolver&) override {
        // The speed is required, while a missing title falls back to an empty string.
        speed = data.at("speed").get<int>();
        title = data.value("title", std::string());
    }
    void OnEnable() override { enabled = true; }
};

// A Player on a manual clock with the test types registered and logs captured.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = (dir.path() / "data").string();
        engine::Application::Configure(settings);
        player.emplace(engine::PlayerOptions{});
        engine::TypeRegistry::Register<Label>("Label");
        engine::TypeRegistry::Register<Spinner>("Spinner");
        engine::DataAssetTypes::Register<GameSettings>("GameSettings");
    }
    void TearDown() override {
        // Bundles are unloaded while the Player and the type registrations still exist.
        // Application::Reset comes last, as Configure came first.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        player.reset();
        engine::TypeRegistry::Unregister("Label");
        engine::TypeRegistry::Unregister("Spinner");
        engine::DataAssetTypes::Unregister("GameSettings");
        engine::Application::Reset();
    }

    // Members are destroyed in reverse order, so the scratch folder outlives the log capture and
    // the Player.
    TempDir dir;
    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

}  // namespace contenttest
