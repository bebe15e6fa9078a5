/*
 * Tests compliance from the Android side and from the screen. The first group puts a recording
 * wrapper in place of the kit's class and posts notifications by hand, to check how
 * ComplianceForAndroid matches button presses, warnings and the end of the time to their
 * callbacks. The second opens the real-name view from its template and types and clicks as a
 * player would, with network answers supplied by the test. The last test joins the parts: a press
 * travels from the kit's thread through the broadcaster and the listener to the main thread, where
 * it becomes an event for the game.
 */
#include "ComplianceFixture.h"

#include "Account/Native/NativeBridge.h"
#include "Account/UI/LoginUI.h"
#include "Guid.h"
#include "NativeBroadcaster.h"
#include "NativeClassOverride.h"
#include "NativeComplianceWrapper.h"
#include "NativeNotificationListener.h"
#include "NativePlatformKit/Android/AndroidNotificationHelper.h"
#include "LinuxComplianceWrapper.h"
#include "Platform/ComplianceForAndroid.h"
#include "Screen.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "UI/SDKUIComplianceCommitHandler.h"
#include "UI/SDKUIComplianceView.h"
#include "UI/ScreenTextView.h"
#include "UI/Text.h"
#include "UI/UiDriver.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zantrel::test {
namespace {

// The kit's compliance wrapper, recording.
class RecordingWrapper final : public android::NativeComplianceWrapper {
public:
    // The key is recorded because a test needs it to answer the dialog: posting it back stands for
    // a press of that dialog's button.
    void ShowComplianceDialog(const std::string& title, const std::string&, const std::string& button,
                              const std::string& key) override {
        dialogs.push_back({title, button, key});
    }
    void UpdateCountdown4Compliance(std::int32_t seconds) override { updates.push_back(seconds); }
    void ResetWarning4Compliance() override { ++resets; }
    // A fixed number that no test passes in, so finding it in the platform's answer proves that
    // the wrapper was asked.
    std::int32_t GetCountdown4Compliance() override { return 42; }
    struct Dialog {
        std::string title, button, key;
    };
    std::vector<Dialog> dialogs;
    std::vector<std::int32_t> updates;
    int resets = 0;
};

// The notification center and the logger are shared by the whole process. The center is therefore
// reset on both sides of each test, so that no observer left by one test hears the posts of
// another.
class ComplianceForAndroidTest : public ::testing::Test {
protected:
    void SetUp() override { NotificationCenter::Default().Reset(); }
    void TearDown() override {
        NotificationCenter::Default().Reset();
        ComplianceLogger::Reset();
    }
    // The payload is a std::string inside the std::any; passing a string literal straight into
    // std::any would store a const char* instead.
    static void Post(const std::string& name, const std::string& value) {
        NotificationCenter::Default().Post(name, std::any(value));
    }
    engine::LogCapture log_;
    std::shared_ptr<RecordingWrapper> wrapper = std::make_shared<RecordingWrapper>();
    // Declared after wrapper because it is initialised from it, and members are set up in the
    // order of declaration. It is in place before a test body creates its platform.
    android::NativeClassOverride override_{android::NativeComplianceWrapper::kClassName, wrapper};
};

// Two dialogs are open at once, and the key decides whose action runs. The second is answered
// first, so handling them in order of opening would fail.
TEST_F(ComplianceForAndroidTest, TwoNoticesEachRunTheirOwnActionOnce) {
    ComplianceForAndroid platform;
    std::vector<std::string> pressed;
    platform.OpenAlertUI("健康系统提示", "一", "我知道了", [&] { pressed.push_back("first"); });
    platform.OpenAlertUI("健康系统提示", "二", "退出游戏", [&] { pressed.push_back("second"); });
    ASSERT_EQ(wrapper->dialogs.size(), 2u);
    const auto first = wrapper->dialogs[0].key, second = wrapper->dialogs[1].key;
    EXPECT_NE(first, second);
    // 32 digits and 4 dashes make 36 characters; the first dash is at index 8 and the last at 8 +
    // 1 + 4 + 1 + 4 + 1 + 4 = 23.
    for (const auto& key : {first, second}) {
        // The usual text form: 8-4-4-4-12 hexadecimal digits.
        EXPECT_EQ(key.size(), 36u);
        EXPECT_EQ(key[8], '-');
        EXPECT_EQ(key[23], '-');
        EXPECT_TRUE(runtime::Guid::Parse(key));
    }
    Post(android::NativeComplianceWrapper::kOnOk, second);
    // A repeated press and an unknown key must both do nothing: an action is used up by its first
    // press.
    Post(android::NativeComplianceWrapper::kOnOk, second);
    Post(android::NativeComplianceWrapper::kOnOk, "not-a-key");
    EXPECT_EQ(pressed, std::vector<std::string>{"second"});
    Post(android::NativeComplianceWrapper::kOnOk, first);
    EXPECT_EQ(pressed, (std::vector<std::string>{"second", "first"}));
    // Both actions were taken out when they ran, so none stays behind with whatever it captured.
    EXPECT_TRUE(platform.OnOkAction.empty());
}

// Each start allows one warning and one time-up. Of the three posts after the first start, "x300"
// is no number, "300" is passed on, and "60" comes too late.
TEST_F(ComplianceForAndroidTest, EachCountdownStartGivesOneWarningAndOneTimeUp) {
    // The test looks for a warning in the log, so the logger is switched on first; TearDown resets
    // it.
    ComplianceLogger::Manager()->SetEnable(true);
    ComplianceForAndroid platform;
    std::vector<std::string> heard;
    auto start = [&](std::int32_t seconds) {
        platform.StartupAntiAddictionCountdown(
            seconds, [&] { heard.push_back("up"); },
            [&](std::int32_t left) { heard.push_back("left " + std::to_string(left)); });
    };
    start(600);
    // Text that cannot be converted is logged and must not use up the one warning, which the next
    // post still gets.
    Post(android::NativeComplianceWrapper::kTimeLeft, "x300");
    Post(android::NativeComplianceWrapper::kTimeLeft, "300");
    Post(android::NativeComplianceWrapper::kTimeLeft, "60");
    EXPECT_TRUE(log_.Contains("防沉迷计时剩余秒数转换失败, leftSec: x300", engine::LogType::Warning));
    // A new start allows a warning again, so the same "60" that was dropped before is now heard.
    start(120);
    Post(android::NativeComplianceWrapper::kTimeLeft, "60");
    NotificationCenter::Default().Post(android::NativeComplianceWrapper::kTimeUp);
    NotificationCenter::Default().Post(android::NativeComplianceWrapper::kTimeUp);
    EXPECT_EQ(heard, (std::vector<std::string>{"left 300", "left 60", "up"}));

    // Stopping reaches the wrapper as a countdown update of -1, which is the last entry expected
    // in updates.
    platform.StopAntiAddictionCountdown();
    platform.ResetComplianceWarning();
    EXPECT_EQ(wrapper->updates, (std::vector<std::int32_t>{600, 120, -1}));
    EXPECT_EQ(wrapper->resets, 1);
    EXPECT_EQ(platform.GetCurrentTimerSeconds(), 42);
}

// The callbacks capture the test's locals, so a platform that has been destroyed must no longer
// react to posts.
TEST_F(ComplianceForAndroidTest, PostsAfterThePlatformIsGoneReachNothing) {
    int runs = 0;
    {
        ComplianceForAndroid platform;
        platform.OpenAlertUI("t", "c", "b", [&] { ++runs; });
        // The warning callback is left empty here, since this test posts just the end of the time.
        platform.StartupAntiAddictionCountdown(10, [&] { ++runs; }, {});
    }
    Post(android::NativeComplianceWrapper::kOnOk, wrapper->dialogs.at(0).key);
    NotificationCenter::Default().Post(android::NativeComplianceWrapper::kTimeUp);
    EXPECT_EQ(runs, 0);
    // A new platform (maybe at the same address) still hears its own posts.
    ComplianceForAndroid next;
    next.StartupAntiAddictionCountdown(10, [&] { ++runs; }, {});
    NotificationCenter::Default().Post(android::NativeComplianceWrapper::kTimeUp);
    EXPECT_EQ(runs, 1);
}

// Records the SDK's own analytics events.
class RecordingBridge final : public NativeBridgeService {
public:
    void Initialize() override {}
    void Authorize(AccountProviders, AuthorizeCallable) override {}
    void RegenerateGuestId() override {}
    void OpenConsumerService(const std::string&) override {}
    void Toast(const std::string&) override {}
    // Joins name and parameters into one text with the name in front, so a test can check the
    // event's name at position 0.
    void ReportAnalysisEvent(const std::string& name, const std::string& params) override {
        events.push_back(name + " " + params);
    }
    std::vector<std::string> events;
};

// The real-name view from its template on a 1280 x 720 screen, driven by the mouse.
class RealnameViewTest : public ComplianceTest {
protected:
    // The order matters. The base set-up comes first because it provides the service used here,
    // and the screen, loader, toasts and bridge must be in place before ExecuteAntiAddiction opens
    // the view, or the first page report would be missed.
    void SetUp() override {
        ComplianceTest::SetUp();
        engine::ScreenSettings screen;
        screen.width = 1280;
        screen.height = 720;
        engine::Screen::Configure(screen);
        engine::UiDriver::SetPointer(engine::UiDriver::Pointer::Mouse);
        service->viewLoader = &AntiAddictionService::LoadTemplateView;
        ToastUI::SetPresenter([this](const std::string& message, float, ToastStyle) { toasts.push_back(message); });
        NativeBridge::SetInstance(bridge);
        Login({{"nppa_status", 3}});
        TolvaCompliance::ExecuteAntiAddiction();
        player_->RunFrames(2);
    }
    // The bridge is a process-wide setting, so it is taken back before the base class cleans up;
    // later tests must not report into this recorder.
    void TearDown() override {
        NativeBridge::SetInstance(nullptr);
        ResetAccountScreens();
        ComplianceTest::TearDown();
    }
    // Looks the view up by name on each call, so it gives null once the object is gone instead of
    // a stale pointer.
    std::shared_ptr<SDKUIComplianceView> View() const {
        auto go = engine::GameObject::Find("RealnameAuthView");
        return go ? go->GetComponent<SDKUIComplianceView>() : nullptr;
    }
    static std::string Part(const std::string& part) { return std::string("RealnameAuthView/Panel/") + part; }
    // Empties the field before typing, so that a second call replaces the text instead of adding
    // to it. A failed ASSERT leaves just this helper, and the calling test goes on.
    void Type(const std::string& part, const std::string& text) {
        engine::GameObject::Find(Part(part))->GetComponent<engine::InputField>()->setText("");
        ASSERT_TRUE(engine::UiDriver::Type(Part(part), text));
        engine::UiDriver::RunUntilIdle();
        player_->RunFrames(1);
    }
    void Commit() {
        auto result = engine::UiDriver::Click(Part("commitButton"));
        ASSERT_TRUE(result) << result.error;
        engine::UiDriver::RunUntilIdle();
        player_->RunFrames(1);
    }
    std::string ButtonText() const {
        return engine::GameObject::Find(Part("commitButton/Label"))->GetComponent<engine::Text>()->text();
    }
    bool CommitUsable() const {
        return engine::GameObject::Find(Part("commitButton"))->GetComponent<engine::Button>()->IsInteractable();
    }
    // A part counts as shown if it exists and all its parents are active too, so a missing object
    // and a hidden one both give false.
    bool Shown(const std::string& part) const {
        auto go = engine::GameObject::Find(Part(part));
        return go && go->activeInHierarchy();
    }
    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
    std::vector<std::string> toasts;
};

TEST_F(RealnameViewTest, OpensFromTheTemplateAndReportsItsPage) {
    auto view = View();
    ASSERT_TRUE(view);
    // The view refers to its service weakly, so a successful lock shows that the link was made and
    // that its target is still alive.
    EXPECT_TRUE(view->RealnameAuthImpl.lock());
    for (const char* part : {"nameInputField", "idInputField", "commitButton", "switchButton"})
        EXPECT_TRUE(Shown(part)) << part;
    ASSERT_FALSE(bridge->events.empty());
    EXPECT_NE(bridge->events[0].find(R"("curr_page":"实名认证")"), std::string::npos) << bridge->events[0];
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix.
    EXPECT_EQ(bridge->events[0].rfind("page_show", 0), 0u);
}

// The button follows the fields: the number alone is not enough, and the label turns from grey to
// white together with the button becoming usable.
TEST_F(RealnameViewTest, SubmitIsUsableOnlyWithBothFields) {
    const engine::Color grey(0xAA / 255.0f, 0xAA / 255.0f, 0xAA / 255.0f, 1.0f);
    auto label = engine::GameObject::Find(Part("commitButton/Label"))->GetComponent<engine::Text>();
    EXPECT_FALSE(CommitUsable());
    EXPECT_EQ(label->color(), grey);
    Type("idInputField", "110101199003074514");
    EXPECT_FALSE(CommitUsable());
    Type("nameInputField", "测试用户");
    EXPECT_TRUE(CommitUsable());
    EXPECT_EQ(label->color(), engine::Color(1, 1, 1, 1));
    // The focused input shows its focus line.
    EXPECT_TRUE(Shown("nameInputField/FocusedState"));
    EXPECT_FALSE(Shown("nameInputField/NormalState"));
    EXPECT_FALSE(Shown("idInputField/FocusedState"));
}

// A number needs 18 characters after trimming. The first two cases have 17 and 19 and are refused
// on the spot with a toast. The third has 21 as typed, with two spaces before and one after, and
// is sent. It has to come last, since its unanswered request locks the view.
TEST_F(RealnameViewTest, IdNumberLengthIsCheckedAfterTrimming) {
    struct Case {
        std::string id;
        bool sent;
    } cases[] = {
        {"11010119900307451", false},
        {"1101011990030745145", false},
        {"  110101199003074514 ", true},
    };
    Type("nameInputField", " 测试用户 ");
    for (const auto& c : cases) {
        toasts.clear();
        // Compares with the count before the click, so each case is judged by whether it added a
        // request of its own.
        const auto before = network->sent.size();
        Type("idInputField", c.id);
        Commit();
        EXPECT_EQ(network->sent.size(), before + (c.sent ? 1 : 0)) << c.id;
        if (!c.sent) {
            EXPECT_EQ(toasts, std::vector<std::string>{"请输入正确的身份证号码"}) << c.id;
            EXPECT_EQ(ButtonText(), "提交验证");
        }
    }
    ASSERT_FALSE(network->sent.empty());
    // Both values go out trimmed; the name was typed with a space on either side as well.
    EXPECT_EQ(network->sent.back().request->Parameters(),
              (Json{{"id_number", "110101199003074514"}, {"name", "测试用户"}}));
    // Locked while the request runs.
    EXPECT_EQ(ButtonText(), "认证中...");
    EXPECT_FALSE(Shown("switchButton"));
    EXPECT_FALSE(engine::GameObject::Find(Part("idInputField"))->GetComponent<engine::InputField>()->IsInteractable());
    // The click was reported to analytics too, so each recorded event is searched for the number
    // and the name.
    for (const auto& event : bridge->events) {
        EXPECT_EQ(event.find("110101199003074514"), std::string::npos) << event;
        EXPECT_EQ(event.find("测试用户"), std::string::npos) << event;
    }
    EXPECT_FALSE(log_.Contains("110101199003074514"));
    // What a screen dump shows of the fields: masked.
    const std::string screen = engine::ScreenTextView::Render();
    EXPECT_NE(screen.find("RealnameAuthView"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("110101199003074514"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("测试用户"), std::string::npos) << screen;
}

// There are two ways to fail. A refused request shows its code and message in the toast, while an
// answered request with status 3 shows the plain text. In both cases the game hears nothing.
TEST_F(RealnameViewTest, RejectionAndFailedStatusKeepTheViewOpenForAnotherTry) {
    Type("nameInputField", "测试用户");
    Type("idInputField", "110101199003074514");
    Commit();
    network->Fail(ServiceError(400, "身份证号码无效"));
    player_->RunFrames(1);
    EXPECT_EQ(toasts, std::vector<std::string>{"认证失败：[400] 身份证号码无效"});
    EXPECT_EQ(ButtonText(), "提交验证");
    EXPECT_TRUE(Shown("switchButton"));
    // The button is usable without new typing because the fields keep their contents after a
    // failure; the second Commit relies on that.
    EXPECT_TRUE(CommitUsable());
    Commit();
    network->Answer(R"({"nppa_status":3,"adult":false,"remain_time":0})");
    player_->RunFrames(1);
    EXPECT_EQ(toasts.back(), "认证失败");
    EXPECT_TRUE(ViewOpen());
    EXPECT_TRUE(events.empty());
    // The result reports carry the code, never the entry.
    EXPECT_NE(bridge->events.back().find("200"), std::string::npos) << bridge->events.back();
}

TEST_F(RealnameViewTest, AcceptedEntryClosesTheViewAndTheSwitchButtonSwitches) {
    Type("nameInputField", "测试用户");
    Type("idInputField", "110101199003074514");
    Commit();
    network->Answer(R"({"nppa_status":1,"adult":true,"remain_time":0})");
    // Lets frames pass before looking for the object by name, so that its removal has taken
    // effect.
    player_->RunFrames(2);
    EXPECT_FALSE(ViewOpen());
    EXPECT_FALSE(engine::GameObject::Find("RealnameAuthView"));
    EXPECT_EQ(events, std::vector<std::string>{"result 1 True 0"});

    // Changes the account's data without a new login. With the model cleared, the next check has
    // to read that data again, finds status 3 and opens the view for the second half of the test.
    account->extra = {{"nppa_status", 3}};
    service->CerModel.reset();
    TolvaCompliance::ExecuteAntiAddiction();
    player_->RunFrames(2);
    ASSERT_TRUE(engine::UiDriver::Click(Part("switchButton")));
    engine::UiDriver::RunUntilIdle();
    player_->RunFrames(2);
    EXPECT_FALSE(ViewOpen());
    EXPECT_EQ(events.back(), "switch");
}

// The core's listener proxy, counting what passed (posts arrive on the broadcaster's thread).
class CountingListener final : public android::NativeNotificationListener {
public:
    // Counts after passing the post on, so a waiting test wakes when the proxy already has it.
    void Post(const std::string& identifier) override {
        proxy.Post(identifier);
        Count();
    }
    void Post(const std::string& identifier, const std::string& rawValue) override {
        proxy.Post(identifier, rawValue);
        Count();
    }
    // Gives up after ten seconds without reporting a failure; the caller's own checks then fail.
    // The condition is tested under the lock, so posts that arrived before the call count as well.
    void WaitFor(int count) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::seconds(10), [&] { return posts >= count; });
    }

private:
    void Count() {
        std::lock_guard lock(mutex);
        ++posts;
        wake.notify_all();
    }
    // The mutex guards posts, which the broadcaster's thread raises while the test's thread reads
    // it.
    AndroidNotificationHelper proxy;
    std::mutex mutex;
    std::condition_variable wake;
    int posts = 0;
};

// The whole path of a notice: the kit's wrapper on its thread, the broadcaster, the listener proxy
// to the main thread, the notification and the button's action.
TEST_F(ComplianceTest, KitNoticeButtonComesBackOnTheMainThread) {
    // The switch is static and is on just while the wrapper is constructed. The wrapper still
    // presses its button afterwards, so it takes the setting at construction, and later wrappers
    // are unaffected.
    android::LinuxComplianceWrapper::SetPressButtons(true);
    auto kit =
        std::make_shared<android::LinuxComplianceWrapper>(android::LinuxComplianceWrapper::Options{.manualTime = true});
    android::LinuxComplianceWrapper::SetPressButtons(false);
    android::NativeClassOverride kitClass(android::NativeComplianceWrapper::kClassName, kit);
    auto listener = std::make_shared<CountingListener>();
    android::NativeBroadcaster::Instance().SetListener(listener);
    // Replaces the fake platform with the real Android one. It is created after the class
    // override, so that it works with the kit wrapper made above.
    service->PService.Service = std::make_shared<ComplianceForAndroid>();
    Login({{"nppa_status", 1}, {"adult", false}, {"remain_time", 0}});
    TolvaCompliance::ExecuteAntiAddiction();
    EXPECT_TRUE(
        log_.Contains("[native] compliance dialog: 健康系统提示 | " + std::string(kNoTimeContent) + " | [我知道了]"));
    // The press comes from another thread. The wait ends when the listener has passed it on, and
    // the frames that follow let the main thread handle it.
    listener->WaitFor(1);
    player_->RunFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"not during game time", "confirm"}));
    // Takes this test's listener out of the process-wide broadcaster, so that later posts do not
    // reach it.
    android::NativeBroadcaster::Instance().SetListener(nullptr);
}

}  // namespace
}  // namespace zantrel::test
