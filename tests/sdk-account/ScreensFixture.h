/*
 * Drives the account screens as a user would and records what they report. A test gives a LoginUI
 * a RecordingHandler, opens or jumps to a page, types and clicks by object path, then reads the
 * visible texts and the recorded calls. The handler does no real work, so the answer to a
 * verification-code request comes only when the test calls the stored callback. The input helpers
 * let the driver settle and run one frame before they return, so a check can follow at once.
 */
#pragma once

#include "AccountFixture.h"

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "GameObject.h"
#include "Screen.h"
#include "UI/Text.h"
#include "UI/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zantrel::test {

// Records what the views hand back.
class RecordingHandler final : public ILoginUIHandler {
public:
    // Pages are written as numbers, the old one first: going from page 101 to 201 gives
    // "PageChanged 101 201".
    void PageChanged(const LoginUIPage& o, const LoginUIPage& n) override {
        calls.push_back("PageChanged " + std::to_string(static_cast<int>(o.PageState)) + " " +
                        std::to_string(static_cast<int>(n.PageState)));
    }
    // Passwords are left out of the records, so expected calls name only the account.
    // LoginWithCode does include the code.
    void LoginWithPassword(const std::string& a, const std::string&) override {
        calls.push_back("LoginWithPassword " + a);
    }
    void LoginWithCode(const std::string& a, const std::string& c) override {
        calls.push_back("LoginWithCode " + a + " " + c);
    }
    void LoginWithProviderOptions(const std::shared_ptr<ILoginOptions>& o, bool ui) override {
        calls.push_back("LoginWithProviderOptions " + o->Name() + (ui ? " ui" : " auto"));
    }
    void RegisterAndLogin(const std::string& a, const std::string&, const std::string&) override {
        calls.push_back("RegisterAndLogin " + a);
    }
    void RetrievePassword(const std::string& a, const std::string&, const std::string&, CodeCategory) override {
        calls.push_back("RetrievePassword " + a);
    }
    // Keeps the callback instead of calling it, so the test decides when a code counts as sent. A
    // second request replaces the first callback. The action goes into its own list because the
    // text holds only the account.
    void SendVerificationCode(const std::string& a, CodeCategory, CodeAction action,
                              std::function<void(SendCodeStatus)> s) override {
        calls.push_back("SendVerificationCode " + a);
        actions.push_back(action);
        sms = std::move(s);
    }
    void RevokeDeleteAccount() override { calls.push_back("RevokeDeleteAccount"); }
    void CloseUI() override { calls.push_back("CloseUI"); }
    void SwitchOther() override { calls.push_back("SwitchOther"); }
    void OpenTermsOfUse() override { calls.push_back("OpenTermsOfUse"); }
    void OpenPrivacyPolicy() override { calls.push_back("OpenPrivacyPolicy"); }
    void OpenContactUs() override { calls.push_back("OpenContactUs"); }
    // A test fills this list before it opens the UI. DeleteSelectedAccount only records the call
    // and leaves the list as it is.
    std::vector<std::string> GetAccounts() override { return accounts; }
    void DeleteSelectedAccount(const std::string& a) override { calls.push_back("DeleteSelectedAccount " + a); }
    void TryOpenMiniGame(const IMiniGameConfig&) override { calls.push_back("TryOpenMiniGame"); }

    // In order of arrival, page changes included, so the last entry after a refused input is often
    // a PageChanged.
    std::vector<std::string> calls;
    std::vector<std::string> accounts;
    std::vector<CodeAction> actions;
    std::function<void(SendCodeStatus)> sms;
};

// The account screens over the real templates, on a 1280 x 720 screen driven by the mouse.
class ScreensTest : public AccountTest {
protected:
    // The base comes first. Screens left from an earlier test are reset before the new
    // registration, so each test starts afresh.
    void SetUp() override {
        AccountTest::SetUp();
        engine::ScreenSettings screen;
        screen.width = 1280;
        screen.height = 720;
        screen.orientation = engine::ScreenOrientation::LandscapeLeft;
        engine::Screen::Configure(screen);
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
        ResetAccountScreens();
        AccountScreens::Register();
    }
    void TearDown() override {
        ResetAccountScreens();
        AccountTest::TearDown();
    }
    static std::string TextAt(const std::string& path) {
        auto go = engine::GameObject::Find(path);
        auto text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // Parents count too: an active object under a hidden parent is not shown, and neither is a
    // missing one.
    static bool Shown(const std::string& path) {
        auto go = engine::GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    // Typing adds to what the field holds. The second Type call, in the message, runs only if the
    // first fails. A failed ASSERT ends this helper, not the calling test.
    void TypeAt(const std::string& path, const std::string& value) {
        ASSERT_TRUE(engine::UiDriver::Type(path, value)) << engine::UiDriver::Type(path, value).error;
        engine::UiDriver::RunUntilIdle();
        player_->RunFrames(1);
    }
    void Click(const std::string& path) {
        ASSERT_TRUE(engine::UiDriver::Click(path)) << engine::UiDriver::Click(path).error;
        engine::UiDriver::RunUntilIdle();
        player_->RunFrames(1);
    }
};

}  // namespace zantrel::test
