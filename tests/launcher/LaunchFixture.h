#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "Content/Template.h"
#include "GameLaunchInfo.h"
#include "Launch.h"
#include "LaunchSeams.h"
#include "LogCapture.h"
#include "PackageUtil.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "Time.h"
#include "TimeUtil.h"
#include "Touch/TouchUtil.h"

namespace launchtest {

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("launch-test") {}
};

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A channel settings file with one Default channel whose analyzer token is "client-token".
inline std::string DefaultSettings() {
    return R"({"cdnUrl": "http://127.0.0.1:1/cdn/android", "packageGameInfoUrl": "http://127.0.0.1:1/",
               "runtimeConfigs": [{"channel": "Default", "perfAnalyzer": {"clientToken": "client-token"},
                                   "other": {"websiteUrl": "http://127.0.0.1:1/download"}}]})";
}

// A Player on a manual clock, a 2400 x 1080 Android phone, scratch preferences, a fixed device
// clock, the channel settings above and every launcher seam replaced by a recorder. `calls` gets
// "<seam>[ args]" in call order; `frames` the frame of each call.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = (dir.path() / "data").string();
        settings.platform = platform;
        settings.isEditor = editor;
        engine::Application::Configure(settings);
        engine::ScreenSettings screen;
        screen.width = 2400;
        screen.height = 1080;
        engine::Screen::Configure(screen);
        zantrel::PackageUtil::Reset();
        WriteFile(dir.path() / "settings.json", DefaultSettings());
        zantrel::PackageUtil::SetChannelSettingsFile(dir.path() / "settings.json");
        zantrel::TimeUtil::Reset();
        zantrel::TimeUtil::SetDeviceClock([] { return int64_t{1'700'000'000'000}; });
        zantrel::TouchUtil::Reset();
        zantrel::GameLaunchInfo::ClearTaskHandlers();
        zantrel::GameLaunchInfo::Task::ResetIdCounter();
        zantrel::LaunchSeams::Reset();
        zantrel::Launch::RegisterComponentTypes();
        player.emplace(engine::PlayerOptions{});
        Record();
    }

    void TearDown() override {
        player.reset();
        zantrel::LaunchSeams::Reset();
        zantrel::GameLaunchInfo::ClearTaskHandlers();
        zantrel::PackageUtil::Reset();
        zantrel::TimeUtil::Reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        engine::Screen::Reset();
    }

    void Note(std::string call) {
        calls.push_back(call);
        frames.push_back(engine::Time::frameCount());
    }
    // The frame of the first call that starts with `prefix`, or -1.
    int FrameOf(const std::string& prefix) const {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind(prefix, 0) == 0) return frames[i];
        }
        return -1;
    }
    int CountOf(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool Called(const std::string& prefix) const { return FrameOf(prefix) >= 0; }

    // Recording fakes: the privacy agent keeps its callback in `privacyDone` and, with
    // privacyAnswersAtOnce, calls it inside Init as an already accepted agreement does.
    void Record() {
        auto& s = zantrel::LaunchSeams::Current();
        s.privacyInit = [this](bool release, std::function<void()> done) {
            Note(std::string("privacyInit ") + (release ? "release" : "dev"));
            privacyDone = done;
            if (privacyAnswersAtOnce) done();
        };
        s.crashReportInit = [this](const std::string& build, const std::string& version) {
            Note("crashReportInit " + build + " " + version);
        };
        s.crashReportSetUid = [this](const std::string& uid) { Note("crashReportSetUid " + uid); };
        s.analyticsSetEnabled = [this](bool on) {
            Note(std::string("analyticsSetEnabled ") + (on ? "true" : "false"));
        };
        s.analyticsInit = [this](bool release) { Note(std::string("analyticsInit ") + (release ? "release" : "dev")); };
        s.analyticsSetUserId = [this](const std::string& id) { Note("analyticsSetUserId " + id); };
        s.reportLoginLog = [this](const std::string& name, int id) {
            Note("reportLoginLog " + name + " " + std::to_string(id));
        };
        s.perfIsInit = [this] { return perfInitialised; };
        s.perfInit = [this](const std::string& token, int upType, const std::string& scene, bool console) {
            perfInitialised = true;
            Note("perfInit " + token + " " + std::to_string(upType) + " " + scene + " " +
                 (console ? "console" : "noconsole"));
        };
        s.perfBeginSample = [this](const std::string& key) { Note("perfBeginSample " + key); };
        s.perfEndSample = [this](const std::string& key) { Note("perfEndSample " + key); };
        s.perfSetLog = [this](const std::string& info) { Note("perfSetLog " + info); };
        s.perfSaveReport = [this] { Note("perfSaveReport"); };
        s.perfSetPlayerId = [this](const std::string& id) { Note("perfSetPlayerId " + id); };
        s.perfSetGameVersion = [this](const std::string& v) { Note("perfSetGameVersion " + v); };
        s.perfSetBuildPackageName = [this](const std::string& v) { Note("perfSetBuildPackageName " + v); };
        s.perfEnabledOnlyConsoleSaveReport = [this](bool f) {
            Note(std::string("perfEnabledOnlyConsoleSaveReport ") + (f ? "true" : "false"));
        };
        s.perfStartResourceAssetsCheck = [this] { Note("perfStartResourceAssetsCheck"); };
        s.perfSetFpsCustomBtn = [this](const std::string& name, std::function<void(int)> onPress) {
            Note("perfSetFpsCustomBtn " + name);
            buttons.emplace_back(name, std::move(onPress));
        };
        s.perfSetOnStartFeatureCallBack = [this](std::function<void()> cb) {
            Note("perfSetOnStartFeatureCallBack");
            featuresStarted = std::move(cb);
        };
        s.executeLifecycleAction = [this](zantrel::LifecycleAction a) {
            Note("executeLifecycleAction " + std::string(to_string(a)));
        };
        s.assetClientInit = [this] { Note("assetClientInit"); };
        s.loadGameLanuchInfo = [this] {
            Note("loadGameLanuchInfo");
            return launchTemplate;
        };
        s.loadMain = [this](std::function<void(zantrel::LaunchSeams::TemplatePtr)> done) {
            Note("loadMain");
            done(mainTemplate);
        };
        s.initSaveLocalPath = [this](std::function<void()> done) {
            Note("initSaveLocalPath");
            done();
        };
        s.saveLocalManifest = [this] { Note("saveLocalManifest"); };
        s.useCDNBundle = [this] { return useCdn; };
        s.useStreamingAssetsBundle = [] { return false; };
        s.useBuildBundle = [this] { return useBuild; };
        s.lodInit = [this] { Note("lodInit"); };
        s.lodAssetType = [this] { return lodType; };
        s.setLodAssetType = [this](int t) { Note("setLodAssetType " + std::to_string(t)); };
        s.abBase = [] { return std::string("base1"); };
        s.abDiff = [] { return std::string("diff2"); };
    }

    // Adds the boot object; its Start runs in the next frame.
    std::shared_ptr<zantrel::Launch> AddBootObject() {
        auto go = engine::GameObject::Create("Launch");
        return go->AddComponent<zantrel::Launch>();
    }

    TempDir dir;
    engine::LogCapture logs;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    bool editor = false;
    std::optional<engine::Player> player;

    std::vector<std::string> calls;
    std::vector<int> frames;
    bool privacyAnswersAtOnce = true;
    std::function<void()> privacyDone;
    bool perfInitialised = false;
    std::function<void()> featuresStarted;
    std::vector<std::pair<std::string, std::function<void(int)>>> buttons;
    std::shared_ptr<engine::Template> launchTemplate;
    std::shared_ptr<engine::Template> mainTemplate;
    bool useCdn = true;
    bool useBuild = false;
    int lodType = 0;
};

}  // namespace launchtest
