// Action phases driven by injected device input, one table for the whole state machine.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Input/Gamepad.h"
#include "Input/InputAction.h"
#include "Input/InputActionAsset.h"
#include "Input/InputControl.h"
#include "Input/Keyboard.h"
#include "Input/Mouse.h"
#include "InputFixture.h"

namespace inputtest {
namespace {

using engine::InputAction;
using engine::InputActionAsset;
using engine::InputSystem;
using engine::Key;
using engine::Vector2;

constexpr const char* kAsset = R"json({
  "name": "Test",
  "maps": [{
    "name": "Player", "id": "11111111-2222-3333-4444-555555555555",
    "actions": [
      {"name": "Jump", "type": "Button", "id": "aaaaaaaa-0000-0000-0000-000000000001", "expectedControlType": "",
       "processors": "", "interactions": "", "initialStateCheck": false},
      {"name": "Movement", "type": "Value", "id": "aaaaaaaa-0000-0000-0000-000000000002", "expectedControlType": "",
       "processors": "", "interactions": "", "initialStateCheck": true},
      {"name": "Camera", "type": "Value", "id": "aaaaaaaa-0000-0000-0000-000000000003", "expectedControlType": "Vector2",
       "processors": "", "interactions": "", "initialStateCheck": true},
      {"name": "Wirebug", "type": "Button", "id": "aaaaaaaa-0000-0000-0000-000000000004", "expectedControlType": "Button",
       "processors": "", "interactions": "", "initialStateCheck": false},
      {"name": "Dodge", "type": "Button", "id": "aaaaaaaa-0000-0000-0000-000000000005", "expectedControlType": "Button",
       "processors": "", "interactions": "", "initialStateCheck": false}
    ],
    "bindings": [
      {"name": "", "id": "b1", "path": "<Keyboard>/space", "interactions": "", "processors": "", "groups": "",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b2", "path": "<Keyboard>/upArrow", "interactions": "", "processors": "", "groups": "",
       "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "WSAD", "id": "b3", "path": "2DVector", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": true, "isPartOfComposite": false},
      {"name": "up", "id": "b4", "path": "<Keyboard>/w", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": false, "isPartOfComposite": true},
      {"name": "down", "id": "b5", "path": "<Keyboard>/s", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": false, "isPartOfComposite": true},
      {"name": "left", "id": "b6", "path": "<Keyboard>/a", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": false, "isPartOfComposite": true},
      {"name": "right", "id": "b7", "path": "<Keyboard>/d", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": false, "isPartOfComposite": true},
      {"name": "", "id": "b8", "path": "<Gamepad>/leftStick", "interactions": "", "processors": "", "groups": "",
       "action": "Movement", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b9", "path": "<Mouse>/delta", "interactions": "", "processors": "", "groups": "",
       "action": "Camera", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b10", "path": "<Keyboard>/leftShift", "interactions": "", "processors": "", "groups": "",
       "action": "Wirebug", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b11", "path": "<Keyboard>/leftShift", "interactions": "", "processors": "", "groups": "",
       "action": "Dodge", "isComposite": false, "isPartOfComposite": false}
    ]
  }],
  "controlSchemes": []
})json";

// "Name:phase(x,y)" for every callback of every action.
std::vector<std::string>* Record(InputActionAsset& asset, std::vector<std::string>& log) {
    for (InputAction* a : asset.actions()) {
        auto add = [&log, a](const char* phase) {
            return [&log, a, phase](const InputAction::CallbackContext& c) {
                Vector2 v = c.ReadValue<Vector2>();
                log.push_back(fmt::format("{}:{}({:g},{:g})", a->name(), phase, std::round(v.x * 100) / 100,
                                          std::round(v.y * 100) / 100));
            };
        };
        a->started.Add(add("started"));
        a->performed.Add(add("performed"));
        a->canceled.Add(add("canceled"));
    }
    return &log;
}

struct Step {
    std::function<void()> input;  // queued before the frame
    std::vector<std::string> expected;
};

struct Case {
    const char* name;
    std::function<void(InputActionAsset&)> before;  // runs before the map is enabled
    std::vector<Step> steps;
};

class ActionPhaseTest : public InputTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ActionPhaseTest, DeliversPhasesInOrder) {
    const Case& c = GetParam();
    InputSystem::AddDevice<engine::Gamepad>();
    auto asset = InputActionAsset::FromJson(kAsset);
    std::vector<std::string> log;
    Record(*asset, log);
    if (c.before) c.before(*asset);
    asset->Enable();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        log.clear();
        if (c.steps[i].input) c.steps[i].input();
        Frame();
        EXPECT_EQ(log, c.steps[i].expected) << c.name << ", step " << i;
    }
}

void Press(Key k) { InputSystem::QueueKey(k, true); }
void Release(Key k) { InputSystem::QueueKey(k, false); }
void Stick(Vector2 v) { InputSystem::QueueGamepadStick(0, v); }

INSTANTIATE_TEST_SUITE_P(
    Table, ActionPhaseTest,
    ::testing::Values(Case{"button press and release",
                           nullptr,
                           {{[] { Press(Key::Space); }, {"Jump:started(1,0)", "Jump:performed(1,0)"}},
                            {nullptr, {}},
                            {[] { Release(Key::Space); }, {"Jump:canceled(0,0)"}}}},
                      Case{"button held by a second key until both are up",
                           nullptr,
                           {{[] { Press(Key::Space); }, {"Jump:started(1,0)", "Jump:performed(1,0)"}},
                            {[] { Press(Key::UpArrow); }, {}},
                            {[] { Release(Key::Space); }, {}},
                            {[] { Release(Key::UpArrow); }, {"Jump:canceled(0,0)"}}}},
                      Case{"press and release within one frame",
                           nullptr,
                           {{[] {
                                 Press(Key::Space);
                                 Release(Key::Space);
                             },
                             {"Jump:started(1,0)", "Jump:performed(1,0)", "Jump:canceled(0,0)"}}}},
                      Case{"value leaves the default, changes, returns",
                           nullptr,
                           {{[] {
                                 Stick({0.5f, 0.0f});
                             },
                             {"Movement:started(0.5,0)", "Movement:performed(0.5,0)"}},
                            {[] {
                                 Stick({0.5f, 0.0f});
                             },
                             {}},
                            {[] {
                                 Stick({1.0f, 0.0f});
                             },
                             {"Movement:performed(1,0)"}},
                            {[] {
                                 Stick({0.0f, 0.0f});
                             },
                             {"Movement:canceled(0,0)"}}}},
                      Case{"2D composite from keys",
                           nullptr,
                           {{[] { Press(Key::W); }, {"Movement:started(0,1)", "Movement:performed(0,1)"}},
                            {[] { Press(Key::D); }, {"Movement:performed(0.71,0.71)"}},
                            {[] { Release(Key::W); }, {"Movement:performed(1,0)"}},
                            {[] { Press(Key::A); }, {"Movement:canceled(0,0)"}},
                            {[] { Release(Key::D); }, {"Movement:started(-1,0)", "Movement:performed(-1,0)"}},
                            {[] { Release(Key::A); }, {"Movement:canceled(0,0)"}}}},
                      Case{"the most actuated control drives a value action",
                           nullptr,
                           {{[] {
                                 Stick({0.3f, 0.0f});
                             },
                             {"Movement:started(0.3,0)", "Movement:performed(0.3,0)"}},
                            {[] { Press(Key::W); }, {"Movement:performed(0,1)"}},
                            {[] { Release(Key::W); }, {"Movement:performed(0.3,0)"}},
                            {[] {
                                 Stick({0.0f, 0.0f});
                             },
                             {"Movement:canceled(0,0)"}}}},
                      Case{"one control feeds two actions",
                           nullptr,
                           {{[] { Press(Key::LeftShift); },
                             {"Wirebug:started(1,0)", "Wirebug:performed(1,0)", "Dodge:started(1,0)",
                              "Dodge:performed(1,0)"}},
                            {[] { Release(Key::LeftShift); }, {"Wirebug:canceled(0,0)", "Dodge:canceled(0,0)"}}}},
                      Case{"initial state check: a value reports a held control, a button waits for a new press",
                           [](InputActionAsset&) {
                               Press(Key::W);
                               Press(Key::Space);
                               InputSystem::QueueFrameBreak();
                               while (InputSystem::pendingFrames() > 0) engine::Player::Current()->RunFrames(1);
                           },
                           {{nullptr, {"Movement:started(0,1)", "Movement:performed(0,1)"}},
                            {[] { Release(Key::Space); }, {}},
                            {[] { Press(Key::Space); }, {"Jump:started(1,0)", "Jump:performed(1,0)"}}}},
                      Case{"mouse delta returns to zero the frame after the mouse stops",
                           nullptr,
                           {{[] {
                                 InputSystem::QueueMouseDelta({3.0f, -2.0f});
                             },
                             {"Camera:started(3,-2)", "Camera:performed(3,-2)"}},
                            {[] {
                                 InputSystem::QueueMouseDelta({1.0f, 0.0f});
                             },
                             {"Camera:performed(1,0)"}},
                            {nullptr, {"Camera:canceled(0,0)"}},
                            {nullptr, {}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST_F(InputTest, CompositeDeliversStartedPerformedCanceledWithTimesAndControl) {
    auto asset = InputActionAsset::FromJson(kAsset);
    InputAction* move = asset->FindAction("Player/Movement", true);
    std::vector<InputAction::CallbackContext> got;
    auto keep = [&got](const InputAction::CallbackContext& c) { got.push_back(c); };
    move->started.Add(keep);
    move->performed.Add(keep);
    move->canceled.Add(keep);
    asset->Enable();

    player->Advance(0.5);  // input before the press happens at t = 0.5
    Press(Key::S);
    player->Advance(0.25);
    Release(Key::S);
    player->Advance(0.25);

    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, engine::InputActionPhase::Started);
    EXPECT_EQ(got[1].phase, engine::InputActionPhase::Performed);
    EXPECT_EQ(got[2].phase, engine::InputActionPhase::Canceled);
    EXPECT_EQ(got[1].ReadValue<Vector2>(), Vector2(0.0f, -1.0f));
    EXPECT_EQ(got[2].ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    ASSERT_NE(got[0].control, nullptr);
    EXPECT_EQ(got[0].control->path(), "/Keyboard/s");
    EXPECT_DOUBLE_EQ(got[0].time, 0.75);
    EXPECT_DOUBLE_EQ(got[2].time, 1.0);
    EXPECT_DOUBLE_EQ(got[2].startTime, 0.75);
    EXPECT_DOUBLE_EQ(got[2].duration(), 0.25);
}

TEST_F(InputTest, DisablingAnActionInProgressCancelsIt) {
    auto asset = InputActionAsset::FromJson(kAsset);
    std::vector<std::string> log;
    Record(*asset, log);
    asset->Enable();
    Press(Key::Space);
    Frame();
    log.clear();
    asset->FindAction("Jump")->Disable();
    EXPECT_EQ(log, std::vector<std::string>{"Jump:canceled(0,0)"});
    Release(Key::Space);
    Frame();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputTest, ButtonQueriesFollowTheFrame) {
    auto asset = InputActionAsset::FromJson(kAsset);
    InputAction* jump = asset->FindAction("Jump");
    asset->Enable();
    Press(Key::Space);
    Frame();
    EXPECT_TRUE(jump->WasPressedThisFrame());
    EXPECT_TRUE(jump->triggered());
    EXPECT_TRUE(jump->IsPressed());
    Frame();
    EXPECT_FALSE(jump->WasPressedThisFrame());
    EXPECT_TRUE(jump->IsPressed());
    Release(Key::Space);
    Frame();
    EXPECT_TRUE(jump->WasReleasedThisFrame());
    EXPECT_FALSE(jump->IsPressed());
}

}  // namespace
}  // namespace inputtest
