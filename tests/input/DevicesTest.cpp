// Device state as the input step leaves it: mouse, keyboard text, touches and the legacy list.
#include <string>
#include <vector>

#include "Input/Gamepad.h"
#include "Input/Input.h"
#include "Input/InputAction.h"
#include "Input/Keyboard.h"
#include "Input/Mouse.h"
#include "Input/Touchscreen.h"
#include "InputFixture.h"

namespace inputtest {
namespace {

using engine::Input;
using engine::InputSystem;
using engine::Key;
using engine::Mouse;
using engine::TouchPhase;
using engine::Touchscreen;
using engine::Vector2;

TEST_F(InputTest, DefaultDevicesAreAKeyboardAndAMouse) {
    EXPECT_NE(engine::Keyboard::current(), nullptr);
    EXPECT_NE(Mouse::current(), nullptr);
    EXPECT_EQ(Touchscreen::current(), nullptr);
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
}

TEST_F(InputTest, MouseDeltaIsTheMovementOfTheFrameAndResetsWhenItStops) {
    Mouse& m = *Mouse::current();
    InputSystem::QueueMouseMove({100.0f, 50.0f});
    Frame();
    EXPECT_EQ(m.position().ReadValue(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(m.delta().ReadValue(), Vector2(100.0f, 50.0f));
    // Two moves in one frame add up; the next frame without movement is zero again.
    InputSystem::QueueMouseMove({110.0f, 50.0f});
    InputSystem::QueueMouseMove({115.0f, 40.0f});
    Frame();
    EXPECT_EQ(m.delta().ReadValue(), Vector2(15.0f, -10.0f));
    Frame();
    EXPECT_EQ(m.delta().ReadValue(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(m.position().ReadValue(), Vector2(115.0f, 40.0f));
}

TEST_F(InputTest, MouseButtonsArePressedHeldAndReleasedThisFrame) {
    Mouse& m = *Mouse::current();
    struct Row {
        bool queueDown, queueUp;
        bool pressed, down, up;
    } rows[] = {
        {true, false, true, true, false},                                      // pressed this frame
        {false, false, true, false, false},                                    // held
        {false, true, false, false, true},                                     // released this frame
        {false, false, false, false, false}, {true, true, false, true, true},  // a click inside one frame
    };
    for (const Row& r : rows) {
        if (r.queueDown) InputSystem::QueueMouseButton(0, true);
        if (r.queueUp) InputSystem::QueueMouseButton(0, false);
        Frame();
        EXPECT_EQ(m.leftButton().isPressed(), r.pressed);
        EXPECT_EQ(m.leftButton().wasPressedThisFrame(), r.down);
        EXPECT_EQ(m.leftButton().wasReleasedThisFrame(), r.up);
        EXPECT_EQ(Input::GetMouseButton(0), r.pressed);
        EXPECT_EQ(Input::GetMouseButtonDown(0), r.down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), r.up);
    }
}

TEST_F(InputTest, TextAndEditingKeysReachTheTextStreamInOrder) {
    InputSystem::QueueText("a中");
    InputSystem::QueueKey(Key::Backspace, true);
    InputSystem::QueueKey(Key::Backspace, false);
    InputSystem::QueueKey(Key::Enter, true);
    Frame();
    EXPECT_EQ(Input::inputString(), "a中\b\n");
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::GetKey(Key::Enter));
    Frame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::GetKey(Key::Enter));
}

TEST_F(InputTest, TouchesCarryIdPhaseStartTimeAndPosition) {
    player->Advance(1.0);
    InputSystem::QueueTouch(7, TouchPhase::Began, {10.0f, 20.0f});
    InputSystem::QueueFrameBreak();
    InputSystem::QueueTouch(7, TouchPhase::Moved, {15.0f, 20.0f});
    InputSystem::QueueTouch(8, TouchPhase::Began, {300.0f, 300.0f});
    InputSystem::QueueFrameBreak();
    InputSystem::QueueFrameBreak();
    InputSystem::QueueTouch(7, TouchPhase::Ended, {15.0f, 25.0f});

    struct Expect {
        std::vector<TouchPhase> phases;  // of the legacy list, by slot
    } frames[] = {
        {{TouchPhase::Began}},
        {{TouchPhase::Moved, TouchPhase::Began}},
        {{TouchPhase::Stationary, TouchPhase::Stationary}},
        {{TouchPhase::Ended, TouchPhase::Stationary}},
        {{TouchPhase::Stationary}},
    };
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        Frame();
        const auto& list = Input::touches();
        ASSERT_EQ(list.size(), frames[f].phases.size()) << "frame " << f;
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].phase, frames[f].phases[i]) << "frame " << f;
        if (f == 1) {
            EXPECT_EQ(list[0].deltaPosition, Vector2(5.0f, 0.0f));
        }
    }
    Touchscreen& ts = *Touchscreen::current();
    // The first finger lifted: slot 0 is free again, slot 1 keeps touch 8 and its start.
    EXPECT_EQ(ts.touch(0).phase(), TouchPhase::None);
    EXPECT_EQ(ts.touch(1).touchId(), 8);
    EXPECT_TRUE(ts.touch(1).isInProgress());
    EXPECT_DOUBLE_EQ(ts.touch(1).startTime(), 1.0 + 2.0 / 60.0);
    EXPECT_EQ(ts.primaryTouch().touchId(), 8);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, TheFirstTouchActsAsMouseButtonZero) {
    InputSystem::QueueTouch(1, TouchPhase::Began, {40.0f, 60.0f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(40.0f, 60.0f, 0.0f));
    Input::setSimulateMouseWithTouches(false);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::setSimulateMouseWithTouches(true);
}

TEST_F(InputTest, RemovingADeviceCancelsItsActionsAndDevicesResetWithThePlayer) {
    auto* pad = InputSystem::AddDevice<engine::Gamepad>(engine::InputDeviceDescription{"HID", "", "", "Pad", ""});
    EXPECT_EQ(pad->description().interfaceName, "HID");
    engine::InputAction move("Move", engine::InputActionType::Value, "<Gamepad>/leftStick");
    std::vector<std::string> log;
    move.started.Add([&](const engine::InputAction::CallbackContext&) { log.push_back("started"); });
    move.canceled.Add([&](const engine::InputAction::CallbackContext&) { log.push_back("canceled"); });
    move.Enable();
    InputSystem::QueueGamepadStick(0, {0.0f, 1.0f});
    Frame();
    InputSystem::RemoveDevice(pad);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "canceled"}));
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
    move.Disable();

    InputSystem::AddDevice<engine::Gamepad>();
    player.reset();
    player.emplace(engine::PlayerOptions{});
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
    EXPECT_NE(engine::Keyboard::current(), nullptr);
}

TEST_F(InputTest, TheCurrentDeviceOfAKindIsTheLastOneAddedAfterEveryChange) {
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
    auto* first = InputSystem::AddDevice<engine::Gamepad>();
    EXPECT_EQ(engine::Gamepad::current(), first);
    auto* second = InputSystem::AddDevice<engine::Gamepad>();
    EXPECT_EQ(engine::Gamepad::current(), second);
    auto* keyboard = engine::Keyboard::current();
    InputSystem::RemoveDevice(second);
    EXPECT_EQ(engine::Gamepad::current(), first);
    EXPECT_EQ(engine::Keyboard::current(), keyboard);
    InputSystem::RemoveDevice(first);
    EXPECT_EQ(engine::Gamepad::current(), nullptr);
}

}  // namespace
}  // namespace inputtest
