/*
 * Sets up launch tests in which the launcher's surroundings record what is asked of them and give
 * answers the test chooses. SetUp configures the process-wide engine and launcher state, then
 * builds the Player and three fakes that refer back to the fixture. A recorded call goes through
 * Note into `calls`, with its frame in `frames`, and tests read both through FrameOf, CountOf and
 * Called. Other fixture fields steer the fakes, so a test sets them before the launcher asks.
 * TearDown undoes the shared state, which would otherwise reach the next test in the same process.
 */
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
#include "LaunchServices.h"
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

// Missing parent folders are created first, since opening an output stream does not create them.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of this
    // statement, so the text is written out before the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// A channel settings file with one Default channel whose analyzer token is "client-token".
inline std::string DefaultSettings() {
    // The addresses point to the local machine, so a request made with these settings does not go
    // to a real server.
    return R"({"cdnUrl": "http://127.0.0.1:1/cdn/android", "packageGameInfoUrl": "http://127.0.0.1:1/",
               "runtimeConfigs": [{"channel": "Default", "perfAnalyzer": {"clientToken": "client-token"},
                                   "other": {"websiteUrl": "http://127.0.0.1:1/download"}}]})";
}

// A Player on a manual clock, a 2400 x 1080 Android phone, scratch preferences, a fixed device
// clock, the channel settings above and the launcher's neighbours (`services`) replaced by
// recorders. `calls` gets "<call>[ args]" in call order; `frames` the frame of each call.
class LaunchTest : public ::testing::Test {
protected:
    // `platform` and `editor` are read here, so a derived fixture has to set them before calling
    // this. A later change needs another Application::Configure.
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
        // The clock counts in milliseconds: the screen's tip shows this value as T.1700000000.
        zantrel::TimeUtil::SetDeviceClock([] { return int64_t{1'700'000'000'000}; });
        zantrel::TouchUtil::Reset();
        zantrel::GameLaunchInfo::ClearTaskHandlers();
        // The counter is static, and the progress bar's target is worked out from task ids.
        // Starting again at 0 gives the second task of the first screen id 1, whatever ran before.
        zantrel::GameLaunchInfo::Task::ResetIdCounter();
        zantrel::Launch::RegisterComponentTypes();
        player.emplace(engine::PlayerOptions{});
        services = {std::make_shared<Agents>(*this), std::make_shared<Analyzer>(*this),
                    std::make_shared<Assets>(*this)};
    }

    void TearDown() override {
        // The Player goes first, while the settings, clock and preferences it was built on are
        // still in place.
        player.reset();
        zantrel::GameLaunchInfo::ClearTaskHandlers();
        zantrel::PackageUtil::Reset();
        zantrel::TimeUtil::Reset();
        // Preferences are closed before their scratch folder goes, which happens later, when the
        // member `dir` is destroyed.
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        engine::Screen::Reset();
    }

    // `calls` and `frames` grow together, so index i means the same call in both. A test that
    // clears one has to clear the other before it relies on FrameOf.
    void Note(std::string call) {
        calls.push_back(call);
        frames.push_back(engine::Time::frameCount());
    }
    // The frame of the first call that starts with `prefix`, or -1.
    int FrameOf(const std::string& prefix) const {
        for (size_t i = 0; i < calls.size(); ++i) {
            // With position 0, rfind can match only at the start of the text, so this is a plain
            // prefix test.
            if (calls[i].rfind(prefix, 0) == 0) return frames[i];
        }
        return -1;
    }
    // A short prefix can match several kinds of call: "analyticsSet" counts both
    // analyticsSetEnabled and analyticsSetUserId.
    int CountOf(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Relies on frame numbers not being negative, so that -1 can only mean "not found".
    bool Called(const std::string& prefix) const { return FrameOf(prefix) >= 0; }

    // Recording fakes of the launcher's neighbours, writing to `calls` through Note.
    class Agents : public zantrel::ILaunchAgents {
    public:
        explicit Agents(LaunchTest& t) : t_(t) {}
        // Keeps its callback in privacyDone and, with privacyAnswersAtOnce, calls it inside Init as
        // an already accepted agreement does.
        void InitPrivacy(bool release, std::function<void()> done) override {
            t_.Note(std::string("privacyInit ") + (release ? "release" : "dev"));
            // Stored as a copy before the call below, so a test that withholds the answer can
            // still give it later, in a frame of its choice.
            t_.privacyDone = done;
            if (t_.privacyAnswersAtOnce) done();
        }
        void InitCrashReport(const std::string& build, const std::string& version) override {
            t_.Note("crashReportInit " + build + " " + version);
        }
        void SetCrashReportUID(const std::string& uid) override { t_.Note("crashReportSetUid " + uid); }
        void SetAnalyticsEnabled(bool on) override {
            t_.Note(std::string("analyticsSetEnabled ") + (on ? "true" : "false"));
        }
        void InitAnalytics(bool release) override {
            t_.Note(std::string("analyticsInit ") + (release ? "release" : "dev"));
            // The hook runs after the note, so calls it causes are listed after analyticsInit.
            if (t_.onAnalyticsInit) t_.onAnalyticsInit();
        }
        void SetAnalyticsUserId(const std::string& id) override { t_.Note("analyticsSetUserId " + id); }
        void ReportLoginLog(const std::string& name, int id) override {
            t_.Note("reportLoginLog " + name + " " + std::to_string(id));
        }
        void ExecuteLifecycleAction(zantrel::LifecycleAction a) override {
            t_.Note("executeLifecycleAction " + std::string(to_string(a)));
        }

    private:
        LaunchTest& t_;
    };

    class Analyzer : public zantrel::ILaunchAnalyzer {
    public:
        explicit Analyzer(LaunchTest& t) : t_(t) {}
        // Reads the flag that Init sets. A test can set it beforehand to act as an analyzer that
        // is already running.
        bool IsInit() override { return t_.perfInitialised; }
        void Init(const std::string& token, int upType, const std::string& scene, bool console) override {
            t_.perfInitialised = true;
            t_.Note("perfInit " + token + " " + std::to_string(upType) + " " + scene + " " +
                    (console ? "console" : "noconsole"));
        }
        void BeginSample(const std::string& key) override { t_.Note("perfBeginSample " + key); }
        void EndSample(const std::string& key) override { t_.Note("perfEndSample " + key); }
        void SetLog(const std::string& info) override { t_.Note("perfSetLog " + info); }
        void SaveReport() override { t_.Note("perfSaveReport"); }
        void SetPlayerId(const std::string& id) override { t_.Note("perfSetPlayerId " + id); }
        void SetGameVersion(const std::string& v) override { t_.Note("perfSetGameVersion " + v); }
        void SetBuildPackageName(const std::string& v) override { t_.Note("perfSetBuildPackageName " + v); }
        void EnabledOnlyConsoleSaveReport(bool f) override {
            t_.Note(std::string("perfEnabledOnlyConsoleSaveReport ") + (f ? "true" : "false"));
        }
        void StartResourceAssetsCheck() override { t_.Note("perfStartResourceAssetsCheck"); }
        void SetFpsCustomBtn(const std::string& name, std::function<void(int)> onPress) override {
            t_.Note("perfSetFpsCustomBtn " + name);
            // The callback is kept with its name, so a test can press the button by calling it.
            t_.buttons.emplace_back(name, std::move(onPress));
        }
        void SetOnStartFeatureCallBack(std::function<void()> cb) override {
            t_.Note("perfSetOnStartFeatureCallBack");
            t_.featuresStarted = std::move(cb);
        }

    private:
        LaunchTest& t_;
    };

    class Assets : public zantrel::ILaunchAssets {
    public:
        explicit Assets(LaunchTest& t) : t_(t) {}
        void ClientInit() override { t_.Note("assetClientInit"); }
        TemplatePtr LoadGameLanuchInfo() override {
            t_.Note("loadGameLanuchInfo");
            // Null unless the test has set a template; the same holds for the answer of LoadMain.
            return t_.launchTemplate;
        }
        void LoadMain(std::function<void(TemplatePtr)> done) override {
            t_.Note("loadMain");
            // Answers within the call, so the launcher's callback has run before LoadMain returns.
            done(t_.mainTemplate);
        }
        // Answers at once unless the test keeps the answer (onInitSaveLocalPath).
        void InitSaveLocalPath(std::function<void()> done) override {
            t_.Note("initSaveLocalPath");
            if (t_.onInitSaveLocalPath)
                t_.onInitSaveLocalPath(std::move(done));
            else
                done();
        }
        void SaveLocalManifest() override { t_.Note("saveLocalManifest"); }
        bool UseCDNBundle() override { return t_.useCdn; }
        bool UseStreamingAssetsBundle() override { return false; }
        bool UseBuildBundle() override { return t_.useBuild; }
        void LodInit() override { t_.Note("lodInit"); }
        int LodAssetType() override { return t_.lodType; }
        void SetLodAssetType(int type) override { t_.Note("setLodAssetType " + std::to_string(type)); }
        std::string ABBase() override { return "base1"; }
        std::string ABDiff() override { return "diff2"; }

    private:
        LaunchTest& t_;
    };

    // Adds the boot object; its Start runs in the next frame.
    std::shared_ptr<zantrel::Launch> AddBootObject() {
        // Needs SetUp to have run, since `services` holds no fakes until then.
        auto go = engine::GameObject::Create("Launch");
        return std::static_pointer_cast<zantrel::Launch>(go->AddComponent(std::make_shared<zantrel::Launch>(services)));
    }

    // Declared first and so destroyed last: the folder outlives the other members.
    TempDir dir;
    engine::LogCapture logs;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    bool editor = false;
    // Optional so that the Player can be built after the engine is configured and destroyed before
    // it is reset.
    std::optional<engine::Player> player;

    zantrel::LaunchServices services;
    std::vector<std::string> calls;
    std::vector<int> frames;
    bool privacyAnswersAtOnce = true;
    std::function<void()> onAnalyticsInit;
    std::function<void(std::function<void()>)> onInitSaveLocalPath;
    std::function<void()> privacyDone;
    bool perfInitialised = false;
    std::function<void()> featuresStarted;
    std::vector<std::pair<std::string, std::function<void(int)>>> buttons;
    std::shared_ptr<engine::Template> launchTemplate;
    std::shared_ptr<engine::Template> mainTemplate;
    // The screen picks its queue from these two during Init, so set them before that. True and
    // false give the queue of 14 tasks, false and true the one of 8.
    bool useCdn = true;
    bool useBuild = false;
    int lodType = 0;
};

}  // namespace launchtest
