#pragma once

#include "support/TempDir.h"

#include "support/Pump.h"
#include <gtest/gtest.h>

#include "Agreement/AgreementService.h"
#include "Agreement/InnerNetwork.h"
#include "Agreement/TolvaPrivacy.h"
#include "Agreement/UI/SDKUIAgreementMainlandView.h"
#include "Application.h"
#include "Guid.h"
#include "LogCapture.h"
#include "ModuleRegister/ModuleRegister.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "Server.h"
#include "UI/UiDriver.h"
#include "UI/UiTypes.h"
#include "endpoints/PrivacyEndpoints.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zantrel::test {

// A fresh privacy module per test: a scratch data folder, a 1280 x 720 screen, a Player on a
// manual clock, the agreement endpoint of a local server as the gateway, captured logs (debug
// lines on) and a recording open-URL handler.
class PrivacyTest : public ::testing::Test {
public:
    static constexpr const char* kAppId = "1001";
    static constexpr const char* kChannel = "zantrel";
    static constexpr const char* kTermsURL = "https://game.test/terms.html";
    static constexpr const char* kPrivacyURL = "https://game.test/privacy.html";
    static constexpr const char* kChildURL = "https://game.test/child.html";

protected:
    void SetUp() override {
        dataDir_.emplace("zt-privacy");
        dataFolder_ = dataDir_->path();
        engine::ApplicationSettings settings;
        settings.persistentDataPath = dataFolder_.string();
        engine::Application::Configure(settings);
        engine::ScreenSettings screen;
        screen.width = 1280;
        screen.height = 720;
        screen.orientation = engine::ScreenOrientation::LandscapeLeft;
        engine::Screen::Configure(screen);
        engine::UiTypes::RegisterAll();
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
        log_ = std::make_unique<engine::LogCapture>();
        ModuleRegister::Service().Reset();
        TolvaPrivacy::Reset();
        TolvaPrivacy::SetDebugLog(true);

        endpoints_ = std::make_shared<devserver::PrivacyEndpoints>();
        server_ = std::make_unique<devserver::Server>();
        devserver::RegisterPrivacyEndpoints(*server_, endpoints_);
        server_->Start();
        InnerNetwork::SetGatewayBaseURL(server_->Url("/"));

        player_ = std::make_unique<engine::Player>();
        engine::Application::SetOpenURLHandler([this](const std::string& url) { opened_.push_back(url); });
    }

    void TearDown() override {
        TolvaPrivacy::Reset();
        ModuleRegister::Service().Reset();
        player_.reset();
        server_.reset();
        InnerNetwork::SetGatewayBaseURL("");
        engine::PlayerPrefs::Close();
        engine::Application::SetOpenURLHandler(nullptr);
        engine::Application::Reset();
        engine::Screen::Reset();
        log_.reset();
        dataDir_.reset();
    }

    // The game starts again: the module forgets what it held in memory; the store stays.
    void Restart() {
        TolvaPrivacy::Reset();
        TolvaPrivacy::SetDebugLog(true);
        engine::PlayerPrefs::Close();
        Frames(1);
    }

    // What the game's privacy step does at start, with the build's agreement version.
    void StartGame(int gameVersion) {
        TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
        auto agreement = TolvaPrivacy::Agreement();
        agreement->SetVersion(gameVersion);
        agreement->SetTermsOfUseURL(kTermsURL);
        agreement->SetPrivacyProtocolURL(kPrivacyURL);
        agreement->SetChildProtocolURL(kChildURL);
        if (!agreement->IsAgreementAccepted) {
            agreement->OpenUI([this] { answers_.push_back(TolvaPrivacy::Agreement()->IsAgreementAccepted); });
        }
    }

    std::shared_ptr<AgreementService> Agreement() { return AgreementService::InnerService(); }

    // The shown dialog's view: a test that reaches for a dialog that did not load (its template
    // missing from the resources, say) fails here instead of crashing the test program.
    SDKUIAgreementMainlandView& ShownView() {
        const auto agreement = Agreement();
        if (!agreement || !agreement->UI.IsLoaded || !agreement->UI.ViewScriptMainland)
            throw std::runtime_error("the agreement dialog's view did not load");
        return *agreement->UI.ViewScriptMainland;
    }

    // The stored text of a module key for this channel and app ("" when absent).
    static std::string StoreKey(const std::string& key) { return key + "_" + kChannel + "_" + kAppId; }
    static bool Stored(const std::string& key) { return engine::PlayerPrefs::HasKey(StoreKey(key)); }
    static std::string StoredText(const std::string& key) { return engine::PlayerPrefs::GetString(StoreKey(key)); }
    static void Store(const std::string& key, const std::string& jsonText) {
        engine::PlayerPrefs::SetString(StoreKey(key), jsonText);
    }

    std::size_t LogLinesWith(const std::string& text) const {
        const auto lines = log_->messages();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // Version requests started (the routine logs this inside the call that starts it).
    std::size_t RequestsStarted() const { return LogLinesWith("发起请求："); }
    // Version requests whose answer (or failure) has been handled.
    std::size_t RequestsAnswered() const { return LogLinesWith(" 响应头 -> "); }
    std::size_t ServerRequests() const { return server_->Log().Count(devserver::PrivacyEndpoints::kPath); }

    // Runs frames (without moving the clock) until pred holds; false after the real-time limit.
    bool Pump(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return testsupport::PumpUntil([&] { player_->RunFrames(1, 0.0); }, pred, limit, testsupport::Check::AfterFrame);
    }
    // Every started request has been answered and handled.
    bool Settle() {
        return Pump([this] { return RequestsAnswered() >= RequestsStarted(); });
    }
    void Frames(int n = 3) { player_->RunFrames(n, 0.0); }
    // Runs frames until the UI driver has applied what was queued.
    void Flush() { engine::UiDriver::RunUntilIdle(); }

    std::optional<testsupport::TempDir> dataDir_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::LogCapture> log_;
    std::shared_ptr<devserver::PrivacyEndpoints> endpoints_;
    std::unique_ptr<devserver::Server> server_;
    std::unique_ptr<engine::Player> player_;
    std::vector<std::string> opened_;
    std::vector<bool> answers_;  // IsAgreementAccepted as the confirm action saw it
};

}  // namespace zantrel::test
