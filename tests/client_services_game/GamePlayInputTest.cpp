// The embedded gameplay action asset and its typed wrapper.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "GamePlayInput.h"
#include "Input/Gamepad.h"
#include "Input/InputSystem.h"
#include "input/InputFixture.h"

namespace csgame {
namespace {

using engine::InputAction;
using engine::InputSystem;
using engine::Key;
using engine::Vector2;
using zantrel::GamePlayInput;

struct ActionRow {
    const char* name;
    const char* type;
    const char* expected;
    bool initialStateCheck;
    const char* id;
};

// The asset's actions in asset order.
const ActionRow kActions[] = {
    {"Jump", "Button", "", false, "40d9ad3c-75ab-44f4-b295-76b2e16aabe9"},
    {"Movement", "Value", "", true, "2571eb39-2fd3-4eb9-b104-fe43879067ae"},
    {"Fire", "Button", "Button", false, "8911b1b1-2e5c-43f8-b75a-d80dcc3cac2f"},
    {"Fire2", "Button", "Button", false, "e42ee0e5-1fa8-4bb5-ac00-ed71abb123fe"},
    {"FireStick", "Value", "Vector2", true, "0c764579-7793-47db-b9fe-5e9295916746"},
    {"Camera", "Value", "Vector2", true, "e3ab3f95-789d-4d31-8d13-55a02dd9bb40"},
    {"Wirebug", "Button", "Button", false, "d67d61d2-4247-4b0a-bd9d-7f526f0bd193"},
    {"Weapon1", "Button", "Button", false, "73cfab03-d280-4e05-8ecd-ff6d249e8b4f"},
    {"AISkill", "Button", "", false, "91afee2f-b2bb-419b-93ec-e13d018cfa4e"},
    {"AI1", "Button", "", false, "f88dd0fd-cacd-4aee-9cb1-6512d9c00033"},
    {"AI2", "Button", "", false, "0353b3a4-77a6-4892-8e60-98761f1253ad"},
    {"AI3", "Button", "", false, "5314aea4-aa3e-4cc8-8ff6-52637ad8faa4"},
    {"AI4", "Button", "", false, "21a7ea41-cf49-45a8-9658-2595211d03a2"},
    {"AI5", "Button", "", false, "103a2ffe-3ab6-4fd0-9886-76ca6fea8c4f"},
    {"AI6", "Button", "", false, "3d94e5de-0142-4268-8816-eb83d9c83e5f"},
    {"LockGPO", "Button", "Button", false, "eb233ada-5618-42d0-ac1e-24306e0a048a"},
    {"PickItem", "Button", "Button", false, "ac74928e-e24d-4ee4-86e1-d08c45dfa95f"},
    {"Pack", "Button", "Button", false, "32a12d5b-a157-4f22-8cee-225c66f9764f"},
    {"QuickItem1", "Button", "Button", false, "569eeb9c-c066-4167-8db6-a54c3f9eb747"},
    {"QuickItem2", "Button", "Button", false, "ac6605f7-6a0f-40ce-88bd-5a26d346e9aa"},
    {"QuickItem3", "Button", "Button", false, "21726ce6-42be-4481-bdfe-9a3eff11a6d8"},
    {"Weapon2", "Button", "Button", false, "6bb1ee4a-b1e1-46ed-8818-f972b2087cc0"},
    {"Dodge", "Button", "Button", false, "0262802a-9596-4c6c-9113-9facde0e28c2"},
    {"Reload", "Button", "Button", false, "027b18ab-7b1d-47ba-ac55-1d15aca0706a"},
};

struct BindingRow {
    const char* action;
    const char* path;
    const char* name;
    bool composite;
    bool part;
    const char* id;
};

const BindingRow kBindings[] = {
    {"Jump", "<Keyboard>/space", "", false, false, "0f24091c-202b-4119-8949-28b6772ff8c2"},
    {"Jump", "<Keyboard>/upArrow", "", false, false, "2a91fc3b-8e87-48d0-82bf-47060c616019"},
    {"Movement", "2DVector", "WSAD", true, false, "27504855-ac8a-449f-8f5e-af8f4005eaa1"},
    {"Movement", "<Keyboard>/w", "up", false, true, "2a2d7aa6-8273-4181-b25b-d898cbb90620"},
    {"Movement", "<Keyboard>/s", "down", false, true, "f2058f7c-6421-4c24-8e6e-a88bf34172c1"},
    {"Movement", "<Keyboard>/a", "left", false, true, "60f58c82-96f7-4034-b7c3-fd3a7bd7f7f1"},
    {"Movement", "<Keyboard>/d", "right", false, true, "fb1cd84c-18db-4e45-9d77-baebd065a5f3"},
    {"Movement", "<Gamepad>/leftStick", "", false, false, "c6315b49-07d2-4ded-be87-16e32d19e54f"},
    {"Fire", "<Mouse>/leftButton", "", false, false, "db27984c-a5a3-4281-b66f-573c9a72cfd1"},
    {"Camera", "<Mouse>/delta", "", false, false, "7dc28dc0-1f85-45ec-88e3-f5beec439f82"},
    {"Wirebug", "<Keyboard>/leftShift", "", false, false, "ff2165c8-bc97-48af-a33d-d65aee13e6b4"},
    {"FireStick", "<Gamepad>/rightStick", "", false, false, "6bd168dc-503d-4299-8e5a-5173d318baa1"},
    {"Weapon1", "<Keyboard>/q", "", false, false, "ade51730-6fa3-4b77-a2e5-7f665e908993"},
    {"AISkill", "<Keyboard>/c", "", false, false, "d967f204-9909-4223-8db3-f50367ad3093"},
    {"AI1", "<Keyboard>/f1", "", false, false, "9d691c40-b4a6-4387-8e48-d5ba3b561bc9"},
    {"AI2", "<Keyboard>/f2", "", false, false, "50d2fc06-b9e0-4499-8d14-e3f1980553ce"},
    {"AI3", "<Keyboard>/f3", "", false, false, "d88ddc61-ac41-4496-94c2-198a10021a6f"},
    {"AI4", "<Keyboard>/f4", "", false, false, "80d0eed5-d05e-4bc0-8230-23ea718c307e"},
    {"AI5", "<Keyboard>/f5", "", false, false, "b3bcdf21-1cf4-408f-a975-117c39d1329f"},
    {"AI6", "<Keyboard>/f6", "", false, false, "59fd9ea9-6043-4a3e-b383-22ea29530149"},
    {"Fire2", "<Mouse>/rightButton", "", false, false, "c133a8ae-5ffb-415e-a40c-d6a056e809e7"},
    {"LockGPO", "<Keyboard>/g", "", false, false, "20ff7c89-7d01-437e-adee-54bf940d90cf"},
    {"PickItem", "<Keyboard>/f", "", false, false, "f8586e6e-a0b4-499f-be16-6799677745db"},
    {"Pack", "<Keyboard>/b", "", false, false, "55b6b498-33a5-4b72-b047-2dcf3bf00008"},
    {"QuickItem2", "<Keyboard>/2", "", false, false, "48851fc2-7b81-4bf9-98e1-840348d7a877"},
    {"QuickItem1", "<Keyboard>/1", "", false, false, "11355855-3228-4585-a960-6bbff80d425e"},
    {"QuickItem3", "<Keyboard>/3", "", false, false, "3eea2018-2e81-41ff-8d91-6f35d1e851cd"},
    {"Weapon2", "<Keyboard>/e", "", false, false, "855636cd-b6cf-427f-b642-3480359b1d41"},
    {"Dodge", "<Keyboard>/leftShift", "", false, false, "06f8fa96-aac1-41be-9a1c-c795fda15116"},
    {"Reload", "<Keyboard>/r", "", false, false, "94c72241-8c13-4ed5-bb91-f26f30fc786e"},
};

// Records "Action:phase(x,y)" for every callback it receives.
class Recorder : public GamePlayInput::IPlayerActions {
public:
    std::vector<std::string> log;

    // Each use ends in a semicolon (the static_assert), so the list reads as declarations.
#define ZT_RECORD(Name)                                                              \
    void On##Name(const InputAction::CallbackContext& c) override { Add(#Name, c); } \
    static_assert(true)
    ZT_RECORD(Jump);
    ZT_RECORD(Movement);
    ZT_RECORD(Fire);
    ZT_RECORD(Fire2);
    ZT_RECORD(FireStick);
    ZT_RECORD(Camera);
    ZT_RECORD(Wirebug);
    ZT_RECORD(Weapon1);
    ZT_RECORD(AISkill);
    ZT_RECORD(AI1);
    ZT_RECORD(AI2);
    ZT_RECORD(AI3);
    ZT_RECORD(AI4);
    ZT_RECORD(AI5);
    ZT_RECORD(AI6);
    ZT_RECORD(LockGPO);
    ZT_RECORD(PickItem);
    ZT_RECORD(Pack);
    ZT_RECORD(QuickItem1);
    ZT_RECORD(QuickItem2);
    ZT_RECORD(QuickItem3);
    ZT_RECORD(Weapon2);
    ZT_RECORD(Dodge);
    ZT_RECORD(Reload);
#undef ZT_RECORD

private:
    void Add(const char* name, const InputAction::CallbackContext& c) {
        const Vector2 v = c.ReadValue<Vector2>();
        log.push_back(fmt::format("{}:{}({:g},{:g})", name, to_string(c.phase), v.x, v.y));
    }
};

using GamePlayInputTest = inputtest::InputTest;

TEST_F(GamePlayInputTest, AssetHoldsTheActionsAndBindingsVerbatim) {
    GamePlayInput input;
    EXPECT_EQ(input.asset()->name(), "GamePlayInput");
    ASSERT_EQ(input.asset()->actionMaps().size(), 1u);
    engine::InputActionMap* map = input.Player().Get();
    EXPECT_EQ(map->name(), "Player");
    EXPECT_EQ(map->id(), "43266e4d-82c0-4ab4-a245-54eef69dfcdd");
    EXPECT_TRUE(input.controlSchemes().empty());

    std::vector<InputAction*> actions = input.GetEnumerator();
    ASSERT_EQ(actions.size(), std::size(kActions));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ActionRow& row = kActions[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(actions[i]->name(), row.name);
        EXPECT_EQ(to_string(actions[i]->type()), row.type);
        EXPECT_EQ(actions[i]->expectedControlType(), row.expected);
        EXPECT_EQ(actions[i]->initialStateCheck(), row.initialStateCheck);
        EXPECT_EQ(actions[i]->id(), row.id);
        EXPECT_EQ(actions[i]->interactions(), "");
        EXPECT_EQ(actions[i]->processors(), "");
        EXPECT_EQ(input.FindAction(row.id), actions[i]);
    }

    const std::vector<engine::InputBinding>& bindings = map->bindings();
    ASSERT_EQ(bindings.size(), std::size(kBindings));
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const BindingRow& row = kBindings[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(bindings[i].action, row.action);
        EXPECT_EQ(bindings[i].path, row.path);
        EXPECT_EQ(bindings[i].name, row.name);
        EXPECT_EQ(bindings[i].isComposite, row.composite);
        EXPECT_EQ(bindings[i].isPartOfComposite, row.part);
        EXPECT_EQ(bindings[i].id, row.id);
        EXPECT_EQ(bindings[i].groups, "");
    }

    // The typed properties view the same actions, in asset order.
    GamePlayInput::PlayerActions p = input.Player();
    const std::vector<InputAction*> typed = {p.Jump(),       p.Movement(), p.Fire(),    p.Fire2(),      p.FireStick(),
                                             p.Camera(),     p.Wirebug(),  p.Weapon1(), p.AISkill(),    p.AI1(),
                                             p.AI2(),        p.AI3(),      p.AI4(),     p.AI5(),        p.AI6(),
                                             p.LockGPO(),    p.PickItem(), p.Pack(),    p.QuickItem1(), p.QuickItem2(),
                                             p.QuickItem3(), p.Weapon2(),  p.Dodge(),   p.Reload()};
    EXPECT_EQ(typed, actions);
}

TEST_F(GamePlayInputTest, EveryWrapperBuildsItsOwnAsset) {
    GamePlayInput a;
    GamePlayInput b;
    EXPECT_NE(a.asset(), b.asset());
    EXPECT_FALSE(a.Contains(b.Player().Jump()));
    EXPECT_TRUE(a.Contains(a.Player().Jump()));
    EXPECT_EQ(a.FindAction("NoSuchAction"), nullptr);
    EXPECT_THROW(a.FindAction("NoSuchAction", true), std::invalid_argument);
}

TEST_F(GamePlayInputTest, LeftShiftStartsAndPerformsBothWirebugAndDodge) {
    GamePlayInput input;
    Recorder recorder;
    input.Player().AddCallbacks(&recorder);
    input.Enable();

    InputSystem::QueueKey(Key::LeftShift, true);
    Flush();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Wirebug:Started(1,0)", "Wirebug:Performed(1,0)",
                                                      "Dodge:Started(1,0)", "Dodge:Performed(1,0)"}));
    recorder.log.clear();
    InputSystem::QueueKey(Key::LeftShift, false);
    Flush();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Wirebug:Canceled(0,0)", "Dodge:Canceled(0,0)"}));
}

TEST_F(GamePlayInputTest, WKeyAndLeftStickBothFeedMovement) {
    InputSystem::AddDevice<engine::Gamepad>();
    GamePlayInput input;
    Recorder recorder;
    input.Player().AddCallbacks(&recorder);
    input.Enable();

    InputSystem::QueueKey(Key::W, true);
    Flush();
    InputSystem::QueueKey(Key::W, false);
    Flush();
    InputSystem::QueueGamepadStick(0, {0.5f, 0.0f});
    Flush();
    InputSystem::QueueGamepadStick(0, {0.0f, 0.0f});
    Flush();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Movement:Started(0,1)", "Movement:Performed(0,1)",
                                                      "Movement:Canceled(0,0)", "Movement:Started(0.5,0)",
                                                      "Movement:Performed(0.5,0)", "Movement:Canceled(0,0)"}));
}

TEST_F(GamePlayInputTest, CallbackRegistrationKeepsEachInstanceOnce) {
    GamePlayInput input;
    Recorder first;
    Recorder second;
    GamePlayInput::PlayerActions p = input.Player();
    p.AddCallbacks(&first);
    p.AddCallbacks(&first);   // ignored
    p.AddCallbacks(nullptr);  // ignored
    EXPECT_EQ(p.Jump()->started.Count(), 1u);
    EXPECT_EQ(p.Reload()->canceled.Count(), 1u);

    p.RemoveCallbacks(&second);  // never registered: nothing changes
    EXPECT_EQ(p.Jump()->performed.Count(), 1u);

    p.SetCallbacks(&second);  // replaces first
    input.Enable();
    InputSystem::QueueKey(Key::Space, true);
    Flush();
    EXPECT_TRUE(first.log.empty());
    EXPECT_EQ(second.log, (std::vector<std::string>{"Jump:Started(1,0)", "Jump:Performed(1,0)"}));

    p.SetCallbacks(nullptr);  // nothing stays registered
    for (InputAction* a : input.GetEnumerator()) {
        EXPECT_EQ(a->started.Count() + a->performed.Count() + a->canceled.Count(), 0u) << a->name();
    }

    p.AddCallbacks(&first);
    p.RemoveCallbacks(&first);
    InputSystem::QueueKey(Key::Space, false);
    Flush();
    EXPECT_TRUE(first.log.empty());
}

TEST_F(GamePlayInputTest, PlayerMapEnableEqualsEnablingTheAsset) {
    GamePlayInput input;
    GamePlayInput::PlayerActions p = input.Player();
    EXPECT_FALSE(p.enabled());
    EXPECT_FALSE(input.asset()->enabled());
    p.Enable();
    EXPECT_TRUE(p.enabled());
    EXPECT_TRUE(input.asset()->enabled());
    for (InputAction* a : input.GetEnumerator()) EXPECT_TRUE(a->enabled()) << a->name();
    p.Disable();
    EXPECT_FALSE(input.asset()->enabled());
}

TEST_F(GamePlayInputTest, DisposeDestroysTheAssetAndItsCallbacks) {
    GamePlayInput input;
    Recorder recorder;
    input.Player().AddCallbacks(&recorder);
    input.Enable();
    input.Dispose();
    EXPECT_TRUE(input.asset()->destroyed());
    EXPECT_FALSE(input.Player().Jump()->enabled());
    EXPECT_EQ(input.Player().Jump()->started.Count(), 0u);
    InputSystem::QueueKey(Key::Space, true);
    Flush();
    EXPECT_TRUE(recorder.log.empty());
}

}  // namespace
}  // namespace csgame
