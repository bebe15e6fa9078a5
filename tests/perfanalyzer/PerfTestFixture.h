#pragma once

#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Engine.h"
#include "LogCapture.h"
#include "Runtime/Config/PerfAnalyzerTimeData.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerFeatureCatalog.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Runtime/DeviceInfo/DeviceInfoAndroid.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"

namespace perftest {

namespace pa = zantrel::perfanalyzer;

inline const std::string kToken = "AbCdEfGhIjKlMnOpQrStUv12";

// Fixed device facts: a model that needs escaping in a URL.
inline pa::DeviceSystemInfo::Facts TestFacts() {
    pa::DeviceSystemInfo::Facts facts;
    facts.deviceModel = "Test Phone 7/α&x";
    facts.deviceName = "test-device";
    facts.operatingSystem = "TestOS 1";
    facts.systemMemorySize = 8192;
    facts.processorFrequency = 2400;
    facts.processorCount = 8;
    return facts;
}

// A scratch folder named after this test area.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("perf-test") {}
};

// Answers configuration requests from a script, through the main-thread queue as the real
// transport does. Unscripted requests get a reply that opens every switch.
class FakeTransport {
public:
    struct Answer {
        long status = 200;
        std::string body;
        net::HttpError error = net::HttpError::None;
    };

    static Answer Ok(std::string body) { return {200, std::move(body)}; }
    static Answer Status(long status) { return {status, "{}"}; }
    static Answer Refused() { return {0, {}, net::HttpError::Connection}; }

    pa::PerfanalyzerConfigManager::Transport Bind() {
        return [this](net::HttpRequest request, pa::PerfanalyzerConfigManager::Completion completion) {
            requests.push_back(request);
            Answer answer = script.empty() ? Ok(R"({"feature":"","device_level":"0","time":"0"})") : script.front();
            if (!script.empty()) script.pop_front();
            net::HttpResponse response;
            response.status = answer.status;
            response.body = answer.body;
            response.error = answer.error;
            if (answer.error != net::HttpError::None) response.errorText = "connection refused";
            engine::MainThread::Post(
                [completion = std::move(completion), response]() mutable { completion(response); });
        };
    }

    std::deque<Answer> script;
    std::vector<net::HttpRequest> requests;
};

// A feature that writes what it is asked to do into a shared list.
class RecordingFeature final : public pa::AbsPerfAnalyzerFeature {
public:
    explicit RecordingFeature(std::shared_ptr<std::vector<std::string>> out) : out_(std::move(out)) {}

    static pa::PerfAnalyzerFeatureCatalog::Maker MakerInto(const std::shared_ptr<std::vector<std::string>>& out) {
        return [out] { return std::make_shared<RecordingFeature>(out); };
    }

protected:
    void OnInit() override { Record("Init"); }
    void OnStart() override { Record("Start"); }
    void OnClear() override { Record("Clear"); }
    void OnReStart() override { Record("ReStart"); }
    void OnReStartEnd() override { Record("ReStartEnd"); }
    void OnUpdate(bool isChangeFrame) override {
        if (isChangeFrame) Record("Close@" + std::to_string(pa::PerfAnalyzer::FrameIndex()));
    }

private:
    void Record(const std::string& what) { out_->push_back(key() + ":" + what); }
    std::shared_ptr<std::vector<std::string>> out_;
};

// A Player on a manual clock at 0, logs captured, a scratch data folder, a Linux player with
// fixed device facts, and every analyzer static back to its start value afterwards.
class PerfTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = (dir.path() / "data").string();
        settings.platform = platform();
        engine::Application::Configure(settings);
        engine::Screen::Reset();
        pa::DeviceSystemInfo::Override(TestFacts());
        player.emplace(engine::PlayerOptions{});
        pa::PerfanalyzerConfigManager::SetTransportOverride(transport.Bind());
        // Saved reports go nowhere unless a test listens for them.
        pa::PerfAnalyzerSaveReport::SetTransportOverride(
            [](net::HttpRequest, pa::PerfAnalyzerSaveReport::Completion done) {
                net::HttpResponse refused;
                refused.error = net::HttpError::Connection;
                refused.errorText = "connection refused";
                engine::MainThread::Post([done = std::move(done), refused] { done(refused); });
            });
    }

    void TearDown() override {
        pa::PerfAnalyzerAgent::Dispose();
        pa::PerfanalyzerConfigManager::SetTransportOverride({});
        pa::PerfAnalyzerSaveReport::SetTransportOverride({});
        pa::MessageManager::Dispose();
        pa::DeviceInfoManager::Clear();
        pa::DeviceInfoManager::ResetStatics();
        pa::DeviceInfoAndroid::SetClassLocator({});
        pa::PerfAnalyzerFeatureCatalog::Reset();
        pa::PerfAnalyzerStaticSettings::Reset();
        pa::PerfAnalyzer::ResetStatics();
        pa::PerfAnalyzerToken::Reset();
        pa::PerfAnalyzerURI::Reset();
        pa::PerfAnalyzerTimeData::Reset();
        player.reset();
        pa::DeviceSystemInfo::Reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
    }

    virtual engine::RuntimePlatform platform() const { return engine::RuntimePlatform::LinuxPlayer; }

    engine::ManualClock& clock() { return *player->manualClock(); }
    // One frame at exactly t seconds.
    void FrameAt(double t) {
        clock().Set(t);
        player->RunFrame();
    }

    // Init now, answer the configuration and start the features in the frame at `startAt`
    // (more than 0.5 s from now; default: 1 s from now).
    void StartAnalyzer(double startAt = -1.0, bool showDebugConsole = false) {
        const double base = clock().Now();
        if (startAt < 0) startAt = base + 1.0;
        pa::PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "登录游戏", showDebugConsole);
        FrameAt(base + 0.25);
        FrameAt(base + 0.5);  // the attempt goes out
        FrameAt(startAt);     // its answer is read and the features start
        ASSERT_TRUE(pa::PerfAnalyzer::IsInit());
    }

    TempDir dir;
    engine::LogCapture logs;
    FakeTransport transport;
    std::optional<engine::Player> player;
};

}  // namespace perftest
