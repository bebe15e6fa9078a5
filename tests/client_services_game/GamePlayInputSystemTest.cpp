// The static gameplay events raised from the input actions.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "GamePlayInputSystem.h"
#include "Input/Gamepad.h"
#include "Input/InputSystem.h"
#include "Input/Mouse.h"
#include "input/InputFixture.h"

namespace csgame {
namespace {

using engine::InputSystem;
using engine::Key;
using engine::Vector2;
using zantrel::GamePlayInputSystem;
using Hub = GamePlayInputSystem;

// Subscribes to all 31 events and logs "Event" or "Event(x,y)" / "Event(x,y,flag)".
class EventLog {
public:
    std::vector<std::string> lines;

    void SubscribeAll() {
        for (auto& [name, event] : VoidEvents()) event->Add([this, name = name] { lines.push_back(name); });
        for (auto& [name, event] : VectorEvents())
            event->Add(
                [this, name = name](Vector2 v) { lines.push_back(fmt::format("{}({:g},{:g})", name, v.x, v.y)); });
        Hub::PlayerCameraPerformed.Add([this](Vector2 v, bool physical) {
            lines.push_back(fmt::format("PlayerCameraPerformed({:g},{:g},{})", v.x, v.y, physical));
        });
    }

    static std::size_t TotalSubscribers() {
        std::size_t n = Hub::PlayerCameraPerformed.Count();
        for (auto& [name, event] : VoidEvents()) n += event->Count();
        for (auto& [name, event] : VectorEvents()) n += event->Count();
        return n;
    }

    static std::vector<std::pair<std::string, Hub::Event*>> VoidEvents() {
        return {{"PlayerJumpPerformed", &Hub::PlayerJumpPerformed},
                {"PlayerJumpCanceled", &Hub::PlayerJumpCanceled},
                {"PlayerWirebugPerformed", &Hub::PlayerWirebugPerformed},
                {"PlayerFirePerformed", &Hub::PlayerFirePerformed},
                {"PlayerFireCanceled", &Hub::PlayerFireCanceled},
                {"PlayerFire2Performed", &Hub::PlayerFire2Performed},
                {"PlayerFire2Canceled", &Hub::PlayerFire2Canceled},
                {"PlayerAISkillPerformed", &Hub::PlayerAISkillPerformed},
                {"AI1Performed", &Hub::AI1Performed},
                {"AI2Performed", &Hub::AI2Performed},
                {"AI3Performed", &Hub::AI3Performed},
                {"AI4Performed", &Hub::AI4Performed},
                {"AI5Performed", &Hub::AI5Performed},
                {"AI6Performed", &Hub::AI6Performed},
                {"QuickItem1Performed", &Hub::QuickItem1Performed},
                {"QuickItem2Performed", &Hub::QuickItem2Performed},
                {"QuickItem3Performed", &Hub::QuickItem3Performed},
                {"PlayerWeapon1Performed", &Hub::PlayerWeapon1Performed},
                {"PlayerChangeWeaponPerformed", &Hub::PlayerChangeWeaponPerformed},
                {"GPOLockPerformed", &Hub::GPOLockPerformed},
                {"PlayerPickItem", &Hub::PlayerPickItem},
                {"PlayerPickItemCanceled", &Hub::PlayerPickItemCanceled},
                {"PackPerformed", &Hub::PackPerformed},
                {"PackPerformedCanceled", &Hub::PackPerformedCanceled},
                {"DodgePerformed", &Hub::DodgePerformed},
                {"DodgeCanceled", &Hub::DodgeCanceled},
                {"ReloadPerformed", &Hub::ReloadPerformed}};
    }
    static std::vector<std::pair<std::string, Hub::VectorEvent*>> VectorEvents() {
        return {{"PlayerMovementPerformed", &Hub::PlayerMovementPerformed},
                {"PlayerMovementCanceled", &Hub::PlayerMovementCanceled},
                {"PlayerCameraCanceledPerformed", &Hub::PlayerCameraCanceledPerformed}};
    }
};

class GamePlayInputSystemTest : public inputtest::InputTest {
protected:
    void TearDown() override {
        Hub::Dispose();
        inputtest::InputTest::TearDown();
    }

    // Applies one step of input and returns the events it raised.
    std::vector<std::string> Step(const std::function<void()>& input) {
        log.lines.clear();
        if (input) input();
        Flush();
        return log.lines;
    }

    EventLog log;
};

TEST_F(GamePlayInputSystemTest, DisposeWithoutAHubDoesNothing) {
    Hub::Dispose();
    EXPECT_EQ(Hub::instance(), nullptr);
    Hub::Enable();
    ASSERT_NE(Hub::instance(), nullptr);
    Hub::Dispose();
    EXPECT_EQ(Hub::instance(), nullptr);
    Hub::Dispose();
    EXPECT_EQ(Hub::instance(), nullptr);
}

TEST_F(GamePlayInputSystemTest, RestartDestroysTheOldAssetAndClearsEveryEvent) {
    Hub::Enable();
    auto firstAsset = Hub::instance()->gamePlayInput()->asset();
    log.SubscribeAll();
    EXPECT_EQ(EventLog::TotalSubscribers(), 31u);

    Hub::Enable();
    EXPECT_TRUE(firstAsset->destroyed());
    EXPECT_NE(Hub::instance()->gamePlayInput()->asset(), firstAsset);
    EXPECT_TRUE(Hub::instance()->gamePlayInput()->asset()->enabled());
    EXPECT_EQ(EventLog::TotalSubscribers(), 0u);
    EXPECT_TRUE(Step([] { InputSystem::QueueKey(Key::Space, true); }).empty());

    log.SubscribeAll();  // after the restart
    EXPECT_EQ(Step([] { InputSystem::QueueKey(Key::Space, false); }), std::vector<std::string>{"PlayerJumpCanceled"});

    Hub::Dispose();
    EXPECT_EQ(EventLog::TotalSubscribers(), 0u);
}

TEST_F(GamePlayInputSystemTest, KeysAndButtonsRaiseTheirEvents) {
    struct Case {
        const char* what;
        std::function<void(bool)> input;
        std::vector<std::string> onPress;
        std::vector<std::string> onRelease;
    };
    auto key = [](Key k) { return [k](bool down) { InputSystem::QueueKey(k, down); }; };
    auto mouse = [](int button) { return [button](bool down) { InputSystem::QueueMouseButton(button, down); }; };
    const std::vector<Case> cases = {
        {"space", key(Key::Space), {"PlayerJumpPerformed"}, {"PlayerJumpCanceled"}},
        {"up arrow", key(Key::UpArrow), {"PlayerJumpPerformed"}, {"PlayerJumpCanceled"}},
        {"left shift: Dodge only", key(Key::LeftShift), {"DodgePerformed"}, {"DodgeCanceled"}},
        {"F", key(Key::F), {"PlayerPickItem"}, {"PlayerPickItemCanceled"}},
        {"E", key(Key::E), {"PlayerChangeWeaponPerformed"}, {}},
        {"Q", key(Key::Q), {"PlayerWeapon1Performed"}, {}},
        {"G", key(Key::G), {"GPOLockPerformed"}, {}},
        {"B", key(Key::B), {"PackPerformed"}, {"PackPerformedCanceled"}},
        {"R", key(Key::R), {"ReloadPerformed"}, {}},
        {"C", key(Key::C), {"PlayerAISkillPerformed"}, {}},
        {"F1", key(Key::F1), {"AI1Performed"}, {}},
        {"F6", key(Key::F6), {"AI6Performed"}, {}},
        {"1", key(Key::Digit1), {"QuickItem1Performed"}, {}},
        {"3", key(Key::Digit3), {"QuickItem3Performed"}, {}},
        {"W", key(Key::W), {"PlayerMovementPerformed(0,1)"}, {"PlayerMovementCanceled(0,0)"}},
        {"left mouse button", mouse(0), {"PlayerFirePerformed"}, {"PlayerFireCanceled"}},
        {"right mouse button", mouse(1), {"PlayerFire2Performed"}, {"PlayerFire2Canceled"}},
    };
    Hub::Enable();
    log.SubscribeAll();
    for (const Case& c : cases) {
        EXPECT_EQ(Step([&] { c.input(true); }), c.onPress) << c.what;
        EXPECT_EQ(Step([&] { c.input(false); }), c.onRelease) << c.what;
    }
}

TEST_F(GamePlayInputSystemTest, MouseMovesTheCameraAsAPhysicalDevice) {
    Hub::Enable();
    log.SubscribeAll();
    EXPECT_EQ(Step([] {
                  InputSystem::QueueMouseDelta({3.0f, -2.0f});
              }),
              std::vector<std::string>{"PlayerCameraPerformed(3,-2,true)"});
    EXPECT_EQ(Step([this] { Frame(); }), std::vector<std::string>{"PlayerCameraCanceledPerformed(0,0)"});
}

TEST_F(GamePlayInputSystemTest, RightStickRaisesNothing) {
    InputSystem::AddDevice<engine::Gamepad>();
    Hub::Enable();
    log.SubscribeAll();
    EXPECT_TRUE(Step([] { InputSystem::QueueGamepadStick(1, {0.8f, 0.1f}); }).empty());
    EXPECT_TRUE(Step([] { InputSystem::QueueGamepadStick(1, {0.0f, 0.0f}); }).empty());
}

TEST_F(GamePlayInputSystemTest, GamepadDetection) {
    auto* plain = InputSystem::AddDevice<engine::Gamepad>();
    engine::InputDeviceDescription remapped;
    remapped.interfaceName = "RemapLayer";
    auto* layered = InputSystem::AddDevice<engine::Gamepad>(remapped);
    EXPECT_TRUE(Hub::IsPhysicalGamepad(nullptr));
    EXPECT_TRUE(Hub::IsPhysicalGamepad(engine::Mouse::current()));
    EXPECT_TRUE(Hub::IsPhysicalGamepad(plain));
    EXPECT_FALSE(Hub::IsPhysicalGamepad(layered));

    // A camera binding added at run time carries the flag of the pad that moved it.
    Hub::Enable();
    Hub::instance()->gamePlayInput()->Player().Camera()->AddBinding("<Gamepad>/rightStick");
    log.SubscribeAll();
    std::vector<std::string> got = Step([layered] {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::GamepadStick;
        e.deviceId = layered->deviceId();
        e.index = 1;
        e.vector = {0.5f, 0.0f};
        InputSystem::QueueEvent(e);
    });
    EXPECT_EQ(got, std::vector<std::string>{"PlayerCameraPerformed(0.5,0,false)"});
}

}  // namespace
}  // namespace csgame
