#include <gtest/gtest.h>

#include <optional>

#include "Application.h"
#include "Input/InputSystem.h"
#include "LogCapture.h"
#include "Player.h"
#include "Screen.h"
#include "Time.h"
#include "Touch/TouchUtil.h"
#include "Touch/Touch_Input.h"
#include "Touch/Touch_InputSystem.h"

using engine::TouchPhase;
using engine::Vector2;
using zantrel::TouchUtil;

namespace {

// A Player on a manual clock; each Frame(dt) moves the clock, runs a frame (queued touches apply
// in its input step) and then updates touch tracking, as the boot object does every frame.
class TouchTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Configure(engine::RuntimePlatform::Android);
        engine::Screen::Reset();
        player.emplace(engine::PlayerOptions{});
        engine::InputSystem::EnsureInstalled();
        TouchUtil::Reset();
        TouchUtil::EnableInputSystem(GetParam());
        Frame(0.5);  // the touches below begin at 0.5 s, a time floats hold exactly
    }
    void TearDown() override {
        TouchUtil::Reset();
        player.reset();
        engine::Application::Reset();
    }
    static void Configure(engine::RuntimePlatform platform) {
        engine::ApplicationSettings settings;
        settings.platform = platform;
        engine::Application::Configure(settings);
    }
    void Frame(double dt = 1.0 / 60.0) {
        player->Advance(dt);
        TouchUtil::UpdateTouches();
    }
    float Limit() const {
        return GetParam() ? zantrel::Touch_InputSystem::TOUCH_TIME_LIMIT : zantrel::Touch_Input::TOUCH_TIME_LIMIT;
    }

    engine::LogCapture logs;
    std::optional<engine::Player> player;
};

}  // namespace

TEST_P(TouchTest, DeltaIsSmoothedTowardTheFinger) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {100, 100});
    Frame();
    auto* data = TouchUtil::GetTouchData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetDeltaValue(), Vector2(0, 0));  // snaps to the finger first

    engine::InputSystem::QueueTouch(1, TouchPhase::Moved, {200, 100});
    Frame();
    EXPECT_EQ(data->GetPointValue(), Vector2(200, 100));
    EXPECT_NEAR(data->GetDeltaValue().x, 40.0f, 1e-4f);
    EXPECT_NEAR(data->GetDeltaValue().x, 17.6f, 1e-4f);  // a second call in the frame steps again
    EXPECT_TRUE(data->IsAction());
}

TEST_P(TouchTest, TouchJustInsideTheLimitIsHandedOut) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {10, 10});
    Frame(0.0);
    Frame(GetParam() ? 0.4375 : 0.25);
    EXPECT_NE(TouchUtil::GetTouchData(), nullptr);
}

TEST_P(TouchTest, TouchThatHasLastedTheLimitIsNeverHandedOut) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {10, 10});
    Frame(0.0);  // begins at 0.5 s
    Frame(static_cast<double>(Limit()));
    EXPECT_EQ(TouchUtil::GetTouchData(), nullptr);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);  // touches exist, just none young enough
}

TEST_P(TouchTest, FingersOfOneUpdateComeOutLatestCreatedFirst) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {1, 1});
    engine::InputSystem::QueueTouch(2, TouchPhase::Began, {2, 2});
    Frame();
    auto* first = TouchUtil::GetTouchData();
    auto* second = TouchUtil::GetTouchData();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetPointValue(), Vector2(2, 2));
    EXPECT_EQ(second->GetPointValue(), Vector2(1, 1));
    EXPECT_EQ(TouchUtil::GetTouchData(), nullptr);
}

TEST_P(TouchTest, TakenTouchIsNotHandedOutAgainUntilANewTouch) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {5, 5});
    Frame();
    ASSERT_NE(TouchUtil::GetTouchData(), nullptr);
    Frame();
    EXPECT_EQ(TouchUtil::GetTouchData(), nullptr);  // same finger still down

    engine::InputSystem::QueueTouch(1, TouchPhase::Ended, {5, 5});
    Frame();
    Frame();
    engine::InputSystem::QueueTouch(3, TouchPhase::Began, {6, 6});
    Frame();
    auto* again = TouchUtil::GetTouchData();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPointValue(), Vector2(6, 6));
    // The lifted finger's record was reused from the pool.
    if (GetParam())
        EXPECT_TRUE(zantrel::Touch_InputSystem::touchPoolList().empty());
    else
        EXPECT_TRUE(zantrel::Touch_Input::touchPoolList().empty());
}

TEST_P(TouchTest, SwitchingBackEndsDropsEveryRecord) {
    engine::InputSystem::QueueTouch(1, TouchPhase::Began, {5, 5});
    Frame();
    ASSERT_FALSE(GetParam() ? zantrel::Touch_InputSystem::touchList().empty()
                            : zantrel::Touch_Input::touchList().empty());
    TouchUtil::EnableInputSystem(!GetParam());
    EXPECT_TRUE(zantrel::Touch_Input::touchList().empty());
    EXPECT_TRUE(zantrel::Touch_InputSystem::touchList().empty());
    EXPECT_EQ(TouchUtil::isUseInputSystem(), !GetParam());
}

TEST_P(TouchTest, MouseIsIgnoredOnAndroidAndUsedOnADesktop) {
    EXPECT_EQ(TouchUtil::GetTouchData(), nullptr);  // a mouse is attached, but this is Android
    EXPECT_TRUE(logs.Contains(GetParam() ? "既没有触摸，也没有鼠标" : "没有触摸输入", engine::LogType::Error));

    Configure(engine::RuntimePlatform::LinuxPlayer);
    auto* first = TouchUtil::GetTouchData();
    Frame();
    auto* second = TouchUtil::GetTouchData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->IsAction());
    engine::InputSystem::QueueMouseButton(0, true);
    Frame();
    EXPECT_TRUE(first->IsAction());
    EXPECT_NE(TouchUtil::GetTouchData(), nullptr);  // the mouse record is never marked used
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, TouchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InputSystem" : "Legacy"; });

TEST(TouchSensitivity, IsKeptWithinItsRange) {
    const std::pair<int, float> cases[] = {{5, 0.1f}, {100, 1.0f}, {450, 3.0f}, {-20, 0.1f}, {250, 2.5f}};
    for (const auto& [percent, expected] : cases) {
        TouchUtil::SetTouchSensitivityPercent(percent);
        EXPECT_FLOAT_EQ(TouchUtil::TouchSensitivityPercent(), expected) << percent;
    }
    TouchUtil::Reset();
}
