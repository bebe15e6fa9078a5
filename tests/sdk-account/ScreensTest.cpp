/*
 * Exercises the account login screens as a player would: a test opens a screen, lets the fixture's
 * player run frames, finds objects by hierarchy path, clicks or types, and then compares texts,
 * visibility and the calls recorded by a handler. The first tests cover toasts, the loading
 * indicator, alerts and page switching. The later ones use a second fixture that opens the
 * Mainland select page from a server configuration built for that test. Configuration has to be in
 * place before a screen is opened, and frames are run after opening or closing so that the
 * hierarchy has settled before it is inspected. Recorded calls pile up in order, so tests look at
 * the last entry, the total or a count.
 */
#include "ScreensFixture.h"

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Account/UI/Screens/SDKUILoginController.h"
#include "Account/UI/Screens/SDKUINewLoginView.h"
#include "Configuration/AppServerConfig.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "UI/Toggle.h"
#include "Account/UI/Screens/SDKUIToast.h"
#include "Account/UI/Screens/SDKUIWidgets.h"
#include "GameObject.h"
#include "Screen.h"
#include "UI/CanvasGroup.h"
#include "UI/Text.h"
#include "UI/UiDriver.h"
#include "Application.h"
#include "ModuleRegister/IRegisterAgreementService.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Account/Login/LoginService.h"
#include "Utf.h"

#include <gtest/gtest.h>

namespace zantrel::test {
namespace {

// The limit is counted in UTF-16 units and the three dots come on top of it, so a cut text may be
// 303 units long. In the third case 299 letters plus a pair make 301 units. The pair does not fit
// into the one unit left, so 299 letters and the dots remain.
TEST(ToastText, CutsAtThreeHundredUtf16UnitsWithoutSplittingACodePoint) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {std::string(300, 'a'), std::string(300, 'a')},
        {std::string(301, 'a'), std::string(300, 'a') + "..."},
        // The pair would straddle the cut: it is dropped, not halved.
        {std::string(299, 'a') + emoji, std::string(299, 'a') + "..."},
        {std::string(298, 'a') + emoji + "b", std::string(298, 'a') + emoji + "..."},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto cut = SDKUIToast::CutText(c.text, 300);
        EXPECT_EQ(cut, c.expected) << c.text.size();
        // A cut inside a multi-byte sequence could still have a plausible length, so the result is
        // checked as UTF-8 too.
        EXPECT_TRUE(runtime::IsValidUtf8(cut));
    }
    // Each of these characters takes three bytes but one UTF-16 unit. 301 of them are cut to 300
    // plus three dots, giving 303; counting bytes would have cut far earlier.
    std::string han;
    for (int i = 0; i < 301; ++i) han += "\xE4\xB8\xAD";
    EXPECT_EQ(runtime::Utf16Length(SDKUIToast::CutText(han, 300)), 303u);
}

// Follows one toast by adding up frame times: at 0.3 s it is partly faded in, at 0.7 s fully
// opaque, at 1.5 s still alive and at 2.5 s destroyed. The given second therefore covers the stay,
// with the fades added around it. Failure uses the OldToast layout with its logo, Warning the
// NewToast layout.
TEST_F(ScreensTest, ToastFadesInStaysForItsGameTimeFadesOutAndGoes) {
    ToastUI().Failure("验证码错误或已过期", 1.0f);
    auto toast = engine::GameObject::Find("TSDKToast");
    ASSERT_TRUE(toast);
    EXPECT_EQ(TextAt("TSDKToast/OldToast/Label"), "验证码错误或已过期");
    EXPECT_TRUE(Shown("TSDKToast/OldToast/FailLogo"));
    EXPECT_FALSE(Shown("TSDKToast/OldToast/SuccessLogo"));
    EXPECT_FALSE(Shown("TSDKToast/NewToast"));
    auto group = toast->GetComponent<engine::CanvasGroup>();
    // Read before any frame has run: the toast exists at once but starts fully transparent.
    EXPECT_EQ(group->alpha(), 0.0f);
    player_->RunFrames(3, 0.1);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    player_->RunFrames(4, 0.1);
    EXPECT_EQ(group->alpha(), 1.0f);
    player_->RunFrames(8, 0.1);  // still within its second
    EXPECT_TRUE(engine::IsAlive(toast));
    player_->RunFrames(10, 0.1);
    EXPECT_FALSE(engine::IsAlive(toast));

    ToastUI().Warning("提示", 1.0f);
    EXPECT_TRUE(Shown("TSDKToast/NewToast"));
    EXPECT_FALSE(Shown("TSDKToast/OldToast"));
    EXPECT_EQ(TextAt("TSDKToast/NewToast/Label"), "提示");
}

// Showing is not counted: two calls to Show are undone by a single Hide, and Hide without an
// earlier Show creates nothing.
TEST_F(ScreensTest, IndicatorShowsOnceAndHidesOnlyWhatItShowed) {
    Loader loader;
    loader.Hide();
    EXPECT_FALSE(engine::GameObject::Find("Loading"));
    loader.Show();
    loader.Show();
    player_->RunFrames(2);
    auto loading = engine::GameObject::Find("Loading");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->activeInHierarchy());
    auto circle = engine::GameObject::Find("Loading/Panel/Circle");
    ASSERT_TRUE(circle);
    // The angle is copied before the frames run, so the later comparison shows that the circle
    // turns by itself as time passes.
    const auto before = circle->transform()->localEulerAngles();
    player_->RunFrames(3, 0.1);
    EXPECT_NE(circle->transform()->localEulerAngles().z, before.z);
    loader.Hide();
    player_->RunFrames(1);
    EXPECT_FALSE(engine::IsAlive(loading));
    loader.Show();  // a fresh instance after hiding
    player_->RunFrames(1);
    auto again = engine::GameObject::Find("Loading");
    ASSERT_TRUE(again);
    EXPECT_NE(again, loading);
    loader.Hide();
}

// With no items at all the alert falls back to a single cancel button with a default label, so it
// can still be dismissed. Once an item is given, only that item's button appears.
TEST_F(ScreensTest, AlertButtonsFollowTheGivenItems) {
    player_->RunFrames(1);
    auto none = Alert::Show("标题", "内容");
    ASSERT_TRUE(none);
    player_->RunFrames(1);
    EXPECT_TRUE(Shown("AlertView/Panel/cancelButton"));
    EXPECT_EQ(TextAt("AlertView/Panel/cancelButton/Label"), "好的");
    EXPECT_FALSE(Shown("AlertView/Panel/okButton"));
    EXPECT_EQ(TextAt("AlertView/Panel/Content"), "内容");
    auto first = engine::GameObject::Find("AlertView");
    Click("AlertView/Panel/cancelButton");
    EXPECT_FALSE(engine::IsAlive(first));

    int oks = 0;
    // The action captures the counter by reference, and the alert gets a pointer to this item.
    // Both are locals that live until the test ends, so they outlast the click.
    AlertActionItem ok{"确定", [&] { ++oks; }};
    Alert::Show("标题", "内容", nullptr, &ok);
    player_->RunFrames(1);
    EXPECT_FALSE(Shown("AlertView/Panel/cancelButton"));
    EXPECT_EQ(TextAt("AlertView/Panel/okButton/Label"), "确定");
    auto second = engine::GameObject::Find("AlertView");
    Click("AlertView/Panel/okButton");
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(engine::IsAlive(second));
}

// The steps run on one LoginUI and build on each other, so their order matters: each switch
// reports the previous state and the new one, starting from -1. An unknown state such as 777 still
// counts as a switch and hides the page before it, which is why the last step reports 777 to 401
// and takes the new text.
TEST_F(ScreensTest, ControllerOpensEachPageOnceAndReportsTheSwitch) {
    RecordingHandler handler;
    LoginUI ui(&handler);
    struct Step {
        LoginUIPage page;
        std::vector<std::string> calls;  // added by this step
        std::string limitText;           // "" when the limit view is hidden
        bool coolDownShown;
    } steps[] = {
        {LoginUIPage::LoginLimitPage("封禁至 2027-01-01"), {"PageChanged -1 401"}, "封禁至 2027-01-01", false},
        // The same page with another text: nothing, not even the text.
        {LoginUIPage::LoginLimitPage("另一段"), {}, "封禁至 2027-01-01", false},
        {LoginUIPage::CoolDownTipsPage("冷静期"), {"PageChanged 401 406"}, "", true},
        {{static_cast<UILoginPageState>(777), "x"}, {"PageChanged 406 777"}, "", false},
        {LoginUIPage::LoginLimitPage("第二次"), {"PageChanged 777 401"}, "第二次", false},
    };
    // Grows along with the handler's record, so a step with no calls of its own also proves that
    // nothing extra was reported.
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        // The jump must succeed even for a repeated page and for the unknown state.
        ASSERT_TRUE(ui.JumpTo(step.page));
        player_->RunFrames(1);
        expected.insert(expected.end(), step.calls.begin(), step.calls.end());
        EXPECT_EQ(handler.calls, expected) << step.page.Extra;
        // An empty limitText doubles as "view hidden", so a step that shows the limit view needs a
        // non-empty text.
        EXPECT_EQ(Shown("TolvaLoginView/LoginLimitView"), !step.limitText.empty()) << step.page.Extra;
        if (!step.limitText.empty()) {
            EXPECT_EQ(TextAt("TolvaLoginView/LoginLimitView/contentText"), step.limitText);
        }
        EXPECT_EQ(Shown("TolvaLoginView/CoolDownTipsView"), step.coolDownShown) << step.page.Extra;
    }
    EXPECT_TRUE(log_->Contains("无法打开未知页面"));
}

// A closed LoginScreen must swallow later calls without reporting them, whereas a LoginUI can be
// used again after Close and then builds a new screen.
TEST_F(ScreensTest, ClosedScreensIgnoreLateCallsAndReopenFresh) {
    RecordingHandler handler;
    auto screen = LoginScreen::Load(&handler);
    ASSERT_TRUE(screen);
    screen->OpenPage(LoginUIPage::LoginLimitPage("a"));
    player_->RunFrames(1);
    // The root is fetched while the screen is open, so that its destruction can be checked after
    // Close.
    auto root = screen->Root();
    screen->Close();
    player_->RunFrames(1);
    EXPECT_FALSE(engine::IsAlive(root));
    screen->OpenPage(LoginUIPage::CoolDownTipsPage("late"));  // an answer after close
    screen->Close();
    // The whole record is compared: neither the late page nor the second Close may add an entry.
    EXPECT_EQ(handler.calls, std::vector<std::string>{"PageChanged -1 401"});

    LoginUI ui(&handler);
    ui.JumpTo(LoginUIPage::LoginLimitPage("a"));
    ui.Close();
    player_->RunFrames(1);
    ui.JumpTo(LoginUIPage::LoginLimitPage("b"));
    player_->RunFrames(1);
    // A fresh instance starts from the unknown page again.
    EXPECT_EQ(handler.calls.back(), "PageChanged -1 401");
    // Both jumps record the same line, so it is this text that shows the second page was really
    // opened with its own content.
    EXPECT_EQ(TextAt("TolvaLoginView/LoginLimitView/contentText"), "b");
}

// The service target picks the cool-down layout: oldView with its own button names for Overseas,
// newView for Mainland. Both layouts must lead to the same handler calls, and closeButton sits
// outside the two.
TEST_F(ScreensTest, StatusPagesHandTheirButtonsToTheHandler) {
    struct Case {
        ServiceTarget target;
        LoginUIPage page;
        std::string button;
        std::string call;
    } cases[] = {
        {ServiceTarget::Mainland, LoginUIPage::CoolDownTipsPage("t"), "CoolDownTipsView/newView/activeBtn",
         "RevokeDeleteAccount"},
        {ServiceTarget::Mainland, LoginUIPage::CoolDownTipsPage("t"), "CoolDownTipsView/newView/otherBtn",
         "SwitchOther"},
        {ServiceTarget::Overseas, LoginUIPage::CoolDownTipsPage("t"), "CoolDownTipsView/oldView/recallButton",
         "RevokeDeleteAccount"},
        {ServiceTarget::Overseas, LoginUIPage::CoolDownTipsPage("t"), "CoolDownTipsView/oldView/switchButton",
         "SwitchOther"},
        {ServiceTarget::Mainland, LoginUIPage::CoolDownTipsPage("t"), "CoolDownTipsView/closeButton", "CloseUI"},
        {ServiceTarget::Mainland, LoginUIPage::LoginLimitPage("t"), "LoginLimitView/otherLoginButton", "SwitchOther"},
        {ServiceTarget::Mainland, LoginUIPage::LoginLimitPage("t"), "LoginLimitView/contactButton", "OpenContactUs"},
        {ServiceTarget::Mainland, LoginUIPage::LoginLimitPage("t"), "LoginLimitView/closeButton", "CloseUI"},
    };
    for (const auto& c : cases) {
        // Set before the screen is opened, so that each case gets the layout of its own target.
        config_->target = c.target;
        RecordingHandler handler;
        LoginUI ui(&handler);
        ui.JumpTo(c.page);
        player_->RunFrames(2);
        const bool overseas = c.target == ServiceTarget::Overseas;
        if (c.page.PageState == UILoginPageState::CoolDownTipsPage) {
            EXPECT_EQ(Shown("TolvaLoginView/CoolDownTipsView/oldView"), overseas);
            EXPECT_EQ(Shown("TolvaLoginView/CoolDownTipsView/newView"), !overseas);
            EXPECT_EQ(TextAt("TolvaLoginView/CoolDownTipsView/contentLabel"), "t");
        }
        Click("TolvaLoginView/" + c.button);
        // Opening the page has already recorded a PageChanged entry, so only the last entry
        // belongs to the click.
        EXPECT_EQ(handler.calls.back(), c.call) << c.button;
        // The screen is closed and given frames to go away, because the next case looks up objects
        // by the same paths.
        ui.Close();
        player_->RunFrames(2);
    }
}

// The Mainland select page opened through the loader.
class MainlandViewTest : public ScreensTest {
protected:
    // Path prefix of the select page, with its trailing slash. Type and Tap add it themselves,
    // while Shown, TextAt and Click need it written out.
    static constexpr const char* V = "TolvaLoginView/NewLoginView/";
    // Opens the page with exactly the given login categories enabled. A new server configuration
    // is built on every call, so items of an earlier Open do not carry over, and it is stored
    // before the page opens. With no argument the server offers no extra login methods.
    void Open(std::vector<int> enabledItems = {}) {
        auto server = std::make_shared<AppServerConfig>();
        for (int category : enabledItems) server->AuthItems.push_back({category, true, false});
        config_->serverConfig = server;
        ui_ = std::make_unique<LoginUI>(&handler_);
        ui_->Open();
        player_->RunFrames(2);
    }
    // Types into a field given relative to V, then lets the UI driver finish and runs a frame so
    // that dependent states are up to date. The ASSERT leaves only this helper on failure; the
    // calling test goes on.
    void Type(const std::string& field, const std::string& value) {
        ASSERT_TRUE(engine::UiDriver::Type(std::string(V) + field, value));
        engine::UiDriver::RunUntilIdle();
        player_->RunFrames(1);
    }
    void Tap(const std::string& name) { Click(std::string(V) + name); }
    void SetUp() override {
        ScreensTest::SetUp();
        // Wraps the normal presenter: the message is noted first and the toast is still shown, so
        // tests can check the wording without looking for the toast object.
        ToastUI::SetPresenter([this](const std::string& message, float seconds, ToastStyle style) {
            toasts_.push_back(message);
            AccountScreens::ShowToast(message, seconds, style);
        });
    }
    // Messages in the order they were raised, newest last. They stay until a test clears them.
    std::vector<std::string> toasts_;
    // Declared before ui_, which holds a pointer to it. Members are destroyed in reverse order, so
    // the handler outlives the UI.
    RecordingHandler handler_;
    std::unique_ptr<LoginUI> ui_;
};

// Each case expects either a login call or a toast, with an empty string for the one that must not
// happen. Typing 138001380001 leaves 13800138000, since the field drops the twelfth digit, and
// that number is accepted. Codes of four and six digits pass, while three digits are refused.
TEST_F(MainlandViewTest, CodeModeChecksTheNumberAndTheCodeBeforeAnythingIsSent) {
    struct Case {
        std::string phone, code, expectedCall, expectedToast;
    } cases[] = {
        {"1380013800", "123456", "", "请正确填写手机号"},  // ten digits
        {"13800138000", "123456", "LoginWithCode 13800138000 123456", ""},
        {"138001380001", "1234", "LoginWithCode 13800138000 1234", ""},  // the field keeps eleven
        {"13800138000", "123", "", "验证码错误"},
    };
    for (const auto& c : cases) {
        Open();
        // Ticked first, otherwise the commit button would bring up the agreement alert instead of
        // running the checks.
        Tap("agreeToggle");
        Type("phoneInputField", c.phone);
        Type("codeRow/codeInputField", c.code);
        Tap("commitButton");
        const auto& calls = handler_.calls;
        // The record also holds entries such as PageChanged, so the last one counts only if it
        // begins with LoginWithCode.
        const bool called = !calls.empty() && calls.back().rfind("LoginWithCode", 0) == 0;
        EXPECT_EQ(called ? calls.back() : "", c.expectedCall) << c.phone << " " << c.code;
        EXPECT_EQ(toasts_.empty() ? "" : toasts_.back(), c.expectedToast) << c.phone << " " << c.code;
        toasts_.clear();
        ui_->Close();
        player_->RunFrames(30, 0.1);  // toasts done
        // Cleared after the close, so that nothing recorded while closing is taken for a result of
        // the next case.
        handler_.calls.clear();
    }
}

// With the box unticked, commit holds the login back and shows the agreement alert. Cancelling
// drops the held action: after one cancelled and one accepted attempt the login is recorded once,
// not twice. Accepting also ticks the box.
TEST_F(MainlandViewTest, UntickedBoxAsksFirstAndAcceptingRunsTheHeldActionOnce) {
    Open();
    EXPECT_EQ(handler_.calls, std::vector<std::string>{"PageChanged -1 101"});
    Type("phoneInputField", "13800138000");
    Type("codeRow/codeInputField", "123456");
    Tap("commitButton");
    EXPECT_TRUE(Shown(std::string(V) + "agreeAlertView"));
    // The single entry is the PageChanged from opening, so no login has been sent yet.
    EXPECT_EQ(handler_.calls.size(), 1u);
    Tap("agreeAlertView/Panel/cancelAgreeButton");
    EXPECT_FALSE(Shown(std::string(V) + "agreeAlertView"));
    EXPECT_EQ(handler_.calls.size(), 1u);
    Tap("commitButton");
    Tap("agreeAlertView/Panel/agreeButton");
    auto toggle = engine::GameObject::Find(std::string(V) + "agreeToggle")->GetComponent<engine::Toggle>();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(std::count(handler_.calls.begin(), handler_.calls.end(), "LoginWithCode 13800138000 123456"), 1);
    // Extra frames give a second, delayed run of the held action a chance to show up. Two entries
    // are right: the page change and one login.
    player_->RunFrames(3);
    EXPECT_EQ(handler_.calls.size(), 2u);
}

// Category 15 makes the switch to password login appear. That mode reuses the phone field but does
// not demand a phone number, so "abc" is accepted.
TEST_F(MainlandViewTest, PasswordModeOnlyWhenTheServerOffersItAndTakesAnyAccount) {
    Open();
    EXPECT_FALSE(Shown(std::string(V) + "otherLoginContaniner/passwordSwitchButton"));
    ui_->Close();
    player_->RunFrames(1);
    Open({15});
    ASSERT_TRUE(Shown(std::string(V) + "otherLoginContaniner/passwordSwitchButton"));
    Tap("otherLoginContaniner/passwordSwitchButton");
    EXPECT_FALSE(Shown(std::string(V) + "codeRow"));
    Tap("agreeToggle");
    Type("phoneInputField", "abc");
    auto commit = engine::GameObject::Find(std::string(V) + "commitButton")->GetComponent<engine::Button>();
    // An account alone is not enough in this mode; the button becomes usable once the password
    // field has text, even a single character.
    EXPECT_FALSE(commit->interactable());  // no password yet
    Type("pwdRow/pwdInputField", "p");
    EXPECT_TRUE(commit->interactable());
    Tap("commitButton");
    EXPECT_EQ(handler_.calls.back(), "LoginWithPassword abc");
}

// The handler keeps the callback passed with SendVerificationCode as sms, and the test plays the
// server by calling it with each status. Finished starts the count at 60, and every one-second
// frame takes one off: 59 after the first frame, 1 after 59 frames, and the normal label after 60.
TEST_F(MainlandViewTest, SendCodeCountsDownOnRealTimeAndComesBack) {
    Open();
    Tap("agreeToggle");
    Type("phoneInputField", "13800138000");
    Tap("codeRow/sendCodeButton");
    ASSERT_EQ(handler_.calls.back(), "SendVerificationCode 13800138000");
    const std::string label = std::string(V) + "codeRow/sendCodeButton/Label";
    auto button = engine::GameObject::Find(std::string(V) + "codeRow/sendCodeButton")->GetComponent<engine::Button>();
    handler_.sms(SendCodeStatus::Sending);
    // The button is blocked as soon as sending starts, before the countdown, so a second tap
    // cannot request another code meanwhile.
    EXPECT_FALSE(button->interactable());
    handler_.sms(SendCodeStatus::Finished);
    EXPECT_EQ(TextAt(label), "60s");
    player_->RunFrames(1, 1.0);
    EXPECT_EQ(TextAt(label), "59s");
    player_->RunFrames(58, 1.0);
    EXPECT_EQ(TextAt(label), "1s");
    player_->RunFrames(1, 1.0);
    EXPECT_EQ(TextAt(label), "获取验证码");
    EXPECT_TRUE(button->interactable());

    // Thirty seconds away from the focus are taken off; a hundred end it.
    handler_.sms(SendCodeStatus::Finished);
    player_->RunFrames(1, 1.0);
    // From here the count stands at about 59. Thirty seconds without focus bring it to about 29,
    // and the one-second frame afterwards to about 28.
    player_->SetFocus(false);
    player_->RunFrames(1, 30.0);
    player_->SetFocus(true);
    player_->RunFrames(1, 0.0);
    player_->RunFrames(1, 1.0);
    const int left = std::stoi(TextAt(label));
    // A range rather than one value, since rounding around the focus change may shift the label by
    // a second or so.
    EXPECT_GE(left, 27);
    EXPECT_LE(left, 30);
    player_->SetFocus(false);
    player_->RunFrames(1, 100.0);
    player_->SetFocus(true);
    // No frame is run after the focus returns: regaining it must by itself settle the missed time
    // and end the count.
    EXPECT_EQ(TextAt(label), "获取验证码");
    EXPECT_TRUE(button->interactable());

    // A failed send gives the button back; an answer after close is dropped.
    handler_.sms(SendCodeStatus::Sending);
    handler_.sms(SendCodeStatus::Failure);
    EXPECT_TRUE(button->interactable());
    // Copied while the screen is open, so the callback can still be called after Close. No check
    // follows the late call; the test passes if it gets through without failing.
    auto late = handler_.sms;
    ui_->Close();
    player_->RunFrames(2);
    late(SendCodeStatus::Finished);
}

// Category 13 makes the page start the carrier login by itself. The recorded "auto" tells this
// apart from a login started by a button, which is recorded as "ui".
TEST_F(MainlandViewTest, CloseAndCarrierButtonsReachTheHandler) {
    Open({13});
    // The server offers the one-tap: it starts on its own once, not from a click.
    EXPECT_EQ(handler_.calls.back(), "LoginWithProviderOptions MoblieCarrier auto");
    EXPECT_FALSE(Shown("TolvaLoginView/NewLoginView"));
    ui_->Close();
    player_->RunFrames(1);
    // Reopened without category 13, because the automatic login hides the view and its close
    // button.
    Open();
    Tap("closeButton");
    EXPECT_EQ(handler_.calls.back(), "CloseUI");
}

// Every provider button goes through the same agreement step: tapping records nothing, and
// accepting the alert then sends the matching option. Categories 13 and 15 are not in the list, so
// the carrier and password buttons must stay hidden.
TEST_F(MainlandViewTest, ProviderButtonsFollowTheServerAndWaitForTheAgreement) {
    Open({4, 7, 8, 10, 14});
    const std::string row = std::string(V) + "otherLoginContaniner/";
    struct Case {
        std::string button, option;
    } cases[] = {{"appleLoginButton", "Apple"},
                 {"wechatLoginButton", "WeChat"},
                 {"qqLoginButton", "QQ"},
                 {"quorlaLoginButton", "Quorla"},
                 {"douyinLoginButton", "抖音"}};
    EXPECT_FALSE(Shown(row + "mobileCarrierButton"));
    EXPECT_FALSE(Shown(row + "passwordSwitchButton"));
    for (const auto& c : cases) {
        ASSERT_TRUE(Shown(row + c.button)) << c.button;
        // Taken before the tap, since entries from earlier cases are still in the record.
        const auto before = handler_.calls.size();
        Tap("otherLoginContaniner/" + c.button);
        EXPECT_EQ(handler_.calls.size(), before) << "nothing before the agreement";
        ASSERT_TRUE(Shown(std::string(V) + "agreeAlertView"));
        Tap("agreeAlertView/Panel/agreeButton");
        EXPECT_EQ(handler_.calls.back(), "LoginWithProviderOptions " + c.option + " ui");
        // Accepting ticked the box, so it is unticked again; otherwise the next provider would log
        // in without showing the alert.
        engine::GameObject::Find(std::string(V) + "agreeToggle")->GetComponent<engine::Toggle>()->setIsOn(false);
    }
}

// The third value of the category 7 item is true here, which Open never sets, so the configuration
// is built by hand. Tapping WeChat then switches to page 999 instead of logging in.
TEST_F(MainlandViewTest, WeChatWithTheMiniGameItemAsksAboutTheMiniGameInstead) {
    auto server = std::make_shared<AppServerConfig>();
    server->AuthItems.push_back({7, true, true});
    config_->serverConfig = server;
    ui_ = std::make_unique<LoginUI>(&handler_);
    ui_->Open();
    player_->RunFrames(2);
    Tap("agreeToggle");
    Tap("otherLoginContaniner/wechatLoginButton");
    EXPECT_EQ(handler_.calls.back(), "PageChanged 101 999");
    // The last entry alone would not rule out a login sent before the page switch, so the whole
    // record is searched.
    EXPECT_EQ(std::count_if(handler_.calls.begin(), handler_.calls.end(),
                            [](const std::string& c) { return c.starts_with("LoginWith"); }),
              0);
}

// The select page is steered by notifications: an announced login or an entered carrier page hides
// it, while a failure or a return from the carrier page shows it again. Posting takes effect at
// once, as the checks run without any frames between.
TEST_F(MainlandViewTest, CarrierPageAndLoginNotificationsHideAndShowTheView) {
    Open({13});
    auto& center = NotificationCenter::Default();
    ASSERT_FALSE(Shown("TolvaLoginView/NewLoginView")) << "the automatic one-tap hides the view";
    center.Post(LoginService::NotificationInnerLoginFailureKey);
    EXPECT_TRUE(Shown("TolvaLoginView/NewLoginView"));
    center.Post(LoginService::NotificationWillInnerLoginKey);
    EXPECT_FALSE(Shown("TolvaLoginView/NewLoginView"));
    center.Post(LoginService::NotificationUserLoginFailureKey);
    EXPECT_TRUE(Shown("TolvaLoginView/NewLoginView"));

    // Typed before the view is hidden, so that the text proves later that the same fields came
    // back instead of a rebuilt page.
    Type("phoneInputField", "13800138000");
    center.Post(std::string("MoblieCarrier_LoginPageEnter"));
    EXPECT_FALSE(Shown("TolvaLoginView/NewLoginView"));
    center.Post(std::string("MoblieCarrier_SwitchOtherLogin"));
    ASSERT_TRUE(Shown("TolvaLoginView/NewLoginView"));
    auto phone = engine::GameObject::Find(std::string(V) + "phoneInputField")->GetComponent<engine::InputField>();
    EXPECT_EQ(phone->text(), "13800138000") << "hiding for the carrier page keeps the fields";
    center.Post(std::string("MoblieCarrier_LoginPageEnter"));
    center.Post(std::string("MoblieCarrier_CloseLoginPage"));
    EXPECT_TRUE(Shown("TolvaLoginView/NewLoginView"));

    // A provider login can also be requested from elsewhere, either with a typed option or,
    // through the bare identifier, with JSON text whose id names the category: 8 leads to QQ. The
    // agreement box is not ticked in this test, yet the request goes directly to the handler.
    center.Post(SDKUILoginController::NotificationKey_AuthProvider,
                AuthProviderOption{std::make_shared<OptionWeChatLogin>()});
    EXPECT_EQ(handler_.calls.back(), "LoginWithProviderOptions WeChat ui");
    center.Post(SDKUILoginController::NotificationKey_AuthProvider.Identifier, std::string(R"({"id":8})"));
    EXPECT_EQ(handler_.calls.back(), "LoginWithProviderOptions QQ ui");

    // Over a later page the carrier's return does not bring the select page back.
    ui_->JumpTo(LoginUIPage::LoginLimitPage("受限"));
    center.Post(std::string("MoblieCarrier_CloseLoginPage"));
    EXPECT_FALSE(Shown("TolvaLoginView/NewLoginView"));
    ui_->Close();
    player_->RunFrames(2);
    // Counted after the close, so the comparison covers only what the following notification might
    // add.
    const auto calls = handler_.calls.size();
    center.Post(SDKUILoginController::NotificationKey_AuthProvider,
                AuthProviderOption{std::make_shared<OptionQQLogin>()});
    EXPECT_EQ(handler_.calls.size(), calls) << "a closed screen listens no more";
}

class Agreements final : public ITolvaModule, public IRegisterAgreementService {
public:
    std::string Identifier() const override { return ServiceIdentifier::AgreementService; }
    std::int32_t Level() const override { return 600; }
    void Setup() override {}
    std::string GetTermsOfUseURL() const override { return terms; }
    std::string GetPrivacyProtocolURL() const override { return privacy; }
    std::string GetChildProtocolURL() const override { return child; }
    std::string terms, privacy, child;
};

TEST_F(MainlandViewTest, AgreementLinksOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The handler writes into a local vector by reference, so it is reset at the end of the test,
    // before that vector is gone.
    engine::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    Open();
    auto view = engine::GameObject::Find("TolvaLoginView/NewLoginView")->GetComponent<SDKUINewLoginView>();
    // Clicked before any agreement module is registered: the link then only leaves a log message.
    // This relies on no other test leaving such a module behind.
    view->OnLinkClicked("#usage", true);
    EXPECT_TRUE(log_->Contains("未接入协议工具包，无法获取协议链接"));
    auto agreements = std::make_shared<Agreements>();
    agreements->terms = "https://example.com/terms";
    agreements->privacy = "javascript:alert(1)";
    agreements->child = "HTTP://example.com/child";
    ModuleRegister::Service().Register(agreements);
    struct Case {
        std::string link;
        bool sentence;
        std::vector<std::string> opened;
    } cases[] = {
        {"#usage", true, {"https://example.com/terms"}}, {"#privacy", false, {}},  // not a web address
        {"#child", false, {"HTTP://example.com/child"}}, {"#other", true, {}},    {"usage", true, {}},
    };
    for (const auto& c : cases) {
        opened.clear();
        view->OnLinkClicked(c.link, c.sentence);
        EXPECT_EQ(opened, c.opened) << c.link;
    }
    // The register is shared beyond this test, so the module is taken out again and later tests
    // start without an agreement service.
    ModuleRegister::Service().UnRegister(agreements->Identifier());
    engine::Application::SetOpenURLHandler(nullptr);
}

// A field is in one of three states, each drawn by its own object. Clicking a field selects it and
// returns the other to normal, and a refused commit puts the faulty field into the tips state.
TEST_F(MainlandViewTest, FieldsShowTheirSelectedNormalAndTipsStates) {
    Open();
    // Joins the suffixes of all visible state objects, so comparing with a single name also proves
    // that the other two are hidden; two visible at once would give "NormalSelected".
    const auto state = [&](const std::string& prefix) {
        std::string shown;
        for (const char* s : {"Normal", "Selected", "Tips"})
            if (Shown(std::string(V) + prefix + s)) shown += s;
        return shown;
    };
    EXPECT_EQ(state("phone"), "Normal");
    EXPECT_EQ(state("codeRow/code"), "Normal");
    Click(std::string(V) + "phoneInputField");
    EXPECT_EQ(state("phone"), "Selected");
    Click(std::string(V) + "codeRow/codeInputField");
    EXPECT_EQ(state("phone"), "Normal");
    EXPECT_EQ(state("codeRow/code"), "Selected");
    Tap("agreeToggle");
    // Ten digits are one too few, while the four-digit code is acceptable, so the commit can only
    // be refused because of the phone field.
    Type("phoneInputField", "1380013800");
    Type("codeRow/codeInputField", "1234");
    Tap("commitButton");
    EXPECT_EQ(state("phone"), "Tips");
    Click(std::string(V) + "phoneInputField");
    EXPECT_EQ(state("phone"), "Selected") << "the next select replaces the tips";
}

}  // namespace
}  // namespace zantrel::test
