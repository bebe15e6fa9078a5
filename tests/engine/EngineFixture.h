#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Engine.h"
#include "LogCapture.h"

namespace enginetest {

// A scratch folder removed with the fixture.
// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("engine-test") {}
};

// A Player on a manual clock, logs captured, the persistent data folder in a scratch folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = (dir.path() / "data").string();
        engine::Application::Configure(settings);
        engine::Screen::Reset();
        player.emplace(engine::PlayerOptions{});
    }
    void TearDown() override {
        player.reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
    }
    engine::ManualClock& clock() { return *player->manualClock(); }

    TempDir dir;
    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

// Records its callbacks as "<object name>:<callback>" into a shared list.
class Probe : public engine::Behaviour {
public:
    std::shared_ptr<std::vector<std::string>> out = std::make_shared<std::vector<std::string>>();
    void record(const std::string& what) { out->push_back(name() + ":" + what); }

protected:
    void Awake() override { record("Awake"); }
    void OnEnable() override { record("OnEnable"); }
    void Start() override { record("Start"); }
    void FixedUpdate() override { record("FixedUpdate"); }
    void Update() override { record("Update"); }
    void LateUpdate() override { record("LateUpdate"); }
    void OnGUI() override { record("OnGUI"); }
    void OnApplicationFocus(bool f) override { record(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { record(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { record("Quit"); }
    void OnDisable() override { record("OnDisable"); }
    void OnDestroy() override { record("OnDestroy"); }
};

// Adds a Probe writing into `log` to a new object.
inline std::shared_ptr<Probe> AddProbe(const std::string& name, const std::shared_ptr<std::vector<std::string>>& log,
                                       const std::shared_ptr<engine::Transform>& parent = nullptr, bool active = true) {
    auto go = engine::GameObject::Create(name, parent);
    go->SetActive(active);
    auto probe = std::make_shared<Probe>();
    probe->out = log;
    go->AddComponent(probe);
    return probe;
}

}  // namespace enginetest
