// The privacy gate over the real agreement module and dialog, answered through the UI as a
// player would, with the version endpoint on a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AgentsFixture.h"
#include "Agreement/AgreementService.h"
#include "Agreement/InnerNetwork.h"
#include "Agreement/TolvaPrivacy.h"
#include "Agreement/UI/AgreementDialogAutoAnswer.h"
#include "ModuleRegister/ModuleRegister.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "Server.h"
#include "TolvaPrivacyAgent.h"
#include "UI/UiDriver.h"
#include "UI/UiTypes.h"
#include "endpoints/PrivacyEndpoints.h"

namespace agentstest {
namespace {

using zantrel::AgreementDialogAutoAnswer;
using zantrel::TolvaPrivacy;
using zantrel::TolvaPrivacyAgent;

// Sets up what the real dialog needs (a screen, the UI types, a pointer) and a local server for
// the version request. Much of this state is process-wide, so TearDown() undoes it piece by piece.
class TolvaPrivacyAgentTest : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        engine::ScreenSettings screen;
        screen.width = 1280;
        screen.height = 720;
        engine::Screen::Configure(screen);
        engine::UiTypes::RegisterAll();
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
        zantrel::ModuleRegister::Service().Reset();
        TolvaPrivacy::Reset();
        // Routes are registered before the server starts, so no request can arrive ahead of its
        // endpoint; the gateway URL is then taken from the running server.
        devserver::RegisterPrivacyEndpoints(server);
        server.Start();
        zantrel::InnerNetwork::SetGatewayBaseURL(server.Url("/"));
        // Records the pages instead of opening a browser. The handler captures this fixture, so
        // TearDown() has to remove it before the fixture is destroyed.
        engine::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        TolvaPrivacyAgent::ResetForTests();
    }

    void TearDown() override {
        TolvaPrivacyAgent::ResetForTests();
        TolvaPrivacy::Reset();
        TolvaPrivacy::SetDebugLog(false);
        zantrel::ModuleRegister::Service().Reset();
        // The player goes before the server stops and before the stores close, so no further frame
        // can run against them.
        player.reset();
        server.Stop();
        zantrel::InnerNetwork::SetGatewayBaseURL("");
        engine::PlayerPrefs::Close();
        engine::Application::SetOpenURLHandler(nullptr);
        engine::Screen::Reset();
        AgentsTest::TearDown();
    }

    // The next run of the game: memory forgotten, the stores kept.
    void Restart() {
        TolvaPrivacyAgent::ResetForTests();
        TolvaPrivacy::Reset();
        // Closing the store makes the next run read the answer from what was saved, not from
        // memory. Without it the test would not show that the answer was stored.
        engine::PlayerPrefs::Close();
        player->RunFrames(1, 0.0);
    }

    void Start(bool isRelease) {
        // Counts completions rather than setting a flag, so a callback that runs twice is noticed.
        TolvaPrivacyAgent::Instance().Init(isRelease, [this] { ++completed; });
    }

    // The player's answer, as the dialog's buttons give it. (Tapping through the UI driver is
    // avoided: the engine's input module frees its pointer data when the dialog it belongs to
    // closes inside the tap.)
    static void Answer(bool agree) {
        auto& ui = zantrel::AgreementService::InnerService()->UI;
        // An ASSERT in a helper leaves just the helper, so the test itself goes on after this
        // failure.
        ASSERT_NE(ui.Dialog(), nullptr);
        // The handler is copied before it is called: answering closes the dialog, and the function
        // being run must not depend on a member that may be cleared meanwhile.
        const auto handler = agree ? ui.OnAgreeHandler : ui.OnDisagreeHandler;
        handler();
    }

    devserver::Server server;
    std::vector<std::string> opened;
    // Belongs to the fixture, so it keeps counting across Restart().
    int completed = 0;
};

// Covers both ways to complete: through the player's answer in the first run and directly from the
// stored answer in the next.
TEST_F(TolvaPrivacyAgentTest, AcceptedOnceThenTheNextRunCompletesInsideInit) {
    Start(false);
    EXPECT_EQ(completed, 0);
    player->RunFrames(2, 0.0);
    EXPECT_TRUE(AgreementDialogAutoAnswer::IsShowing());
    Answer(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(engine::Application::isQuitRequested());
    EXPECT_TRUE(TolvaPrivacy::DebugLog());  // a development build
    // The development app id keys the stored answer.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(std::string(zantrel::AgreementService::AcceptedKey) + "_zantrel_1001"));

    Restart();
    Start(false);
    // One completion from each run. No frame has run since the second Start(), so the callback
    // must have come from inside Init.
    EXPECT_EQ(completed, 2);  // in the same call
    EXPECT_FALSE(AgreementDialogAutoAnswer::IsShowing());
}

// Refusal asks the application to quit and leaves the callback uncalled, so game code waiting for
// it does not go on.
TEST_F(TolvaPrivacyAgentTest, RefusingEndsTheApplicationAndNeverCompletes) {
    Start(true);
    player->RunFrames(2, 0.0);
    EXPECT_FALSE(engine::Application::isQuitRequested());
    Answer(false);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    // Extra frames give a late completion the chance to show itself before the count is checked.
    player->RunFrames(3, 0.0);
    EXPECT_EQ(completed, 0);
}

// The second caller's callback is dropped, not queued: one answer completes the first Init and
// leaves the second counter at 0. A caller refused this way has to learn of the consent by other
// means.
TEST_F(TolvaPrivacyAgentTest, ASecondInitDuringTheDialogIsRefused) {
    Start(true);
    int second = 0;
    TolvaPrivacyAgent::Instance().Init(true, [&second] { ++second; });
    EXPECT_TRUE(logs.Contains("请勿重复初始化 TolvaPrivacyAgent", engine::LogType::Warning));
    Answer(true);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(TolvaPrivacyAgentTest, AfterResetAgreementTheNextRunAsksAgain) {
    Start(true);
    Answer(true);
    EXPECT_EQ(completed, 1);
    // The release app id keys the stored answer.
    EXPECT_TRUE(
        engine::PlayerPrefs::HasKey(std::string(zantrel::AgreementService::AcceptedKey) + "_zantrel_1000000001"));
    // Withdraws the stored answer after it was given; the run in progress has already completed
    // and is not asked again.
    TolvaPrivacyAgent::Instance().ResetAgreement();

    Restart();
    Start(true);
    player->RunFrames(2, 0.0);
    // Still the 1 from the first run: the second Init waits for the dialog instead of completing
    // by itself.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(AgreementDialogAutoAnswer::IsShowing());
}

// Before Init the document and reset calls do nothing but log an error. After it they work even
// while the dialog is unanswered, as a player must be able to read the documents before agreeing.
TEST_F(TolvaPrivacyAgentTest, DocumentsOpenAfterInitOnly) {
    TolvaPrivacyAgent::Instance().OpenTermsOfUse();
    TolvaPrivacyAgent::Instance().ResetAgreement();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logs.Contains("请先调用 TolvaPrivacyAgent.Instance.Init() 初始化", engine::LogType::Error));

    Start(true);
    auto& agent = TolvaPrivacyAgent::Instance();
    agent.OpenTermsOfUse();
    agent.OpenPrivacyPolicy();
    agent.OpenChildProtocol();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://agree.example.test/terms", "https://agree.example.test/privacy",
                                        "https://agree.example.test/child"}));
}

}  // namespace
}  // namespace agentstest
