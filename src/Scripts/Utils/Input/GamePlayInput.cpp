#include "GamePlayInput.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Delegate.h"

namespace zantrel {

namespace {

constexpr std::string_view kAssetJson = R"json({
    "name": "GamePlayInput",
    "maps": [
        {
            "name": "Player",
            "id": "43266e4d-82c0-4ab4-a245-54eef69dfcdd",
            "actions": [
                {"name": "Jump", "type": "Button", "id": "40d9ad3c-75ab-44f4-b295-76b2e16aabe9", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Movement", "type": "Value", "id": "2571eb39-2fd3-4eb9-b104-fe43879067ae", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Fire", "type": "Button", "id": "8911b1b1-2e5c-43f8-b75a-d80dcc3cac2f", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Fire2", "type": "Button", "id": "e42ee0e5-1fa8-4bb5-ac00-ed71abb123fe", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "FireStick", "type": "Value", "id": "0c764579-7793-47db-b9fe-5e9295916746", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Camera", "type": "Value", "id": "e3ab3f95-789d-4d31-8d13-55a02dd9bb40", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
                {"name": "Wirebug", "type": "Button", "id": "d67d61d2-4247-4b0a-bd9d-7f526f0bd193", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Weapon1", "type": "Button", "id": "73cfab03-d280-4e05-8ecd-ff6d249e8b4f", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AISkill", "type": "Button", "id": "91afee2f-b2bb-419b-93ec-e13d018cfa4e", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI1", "type": "Button", "id": "f88dd0fd-cacd-4aee-9cb1-6512d9c00033", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI2", "type": "Button", "id": "0353b3a4-77a6-4892-8e60-98761f1253ad", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI3", "type": "Button", "id": "5314aea4-aa3e-4cc8-8ff6-52637ad8faa4", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI4", "type": "Button", "id": "21a7ea41-cf49-45a8-9658-2595211d03a2", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI5", "type": "Button", "id": "103a2ffe-3ab6-4fd0-9886-76ca6fea8c4f", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "AI6", "type": "Button", "id": "3d94e5de-0142-4268-8816-eb83d9c83e5f", "expectedControlType": "", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "LockGPO", "type": "Button", "id": "eb233ada-5618-42d0-ac1e-24306e0a048a", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "PickItem", "type": "Button", "id": "ac74928e-e24d-4ee4-86e1-d08c45dfa95f", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Pack", "type": "Button", "id": "32a12d5b-a157-4f22-8cee-225c66f9764f", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "QuickItem1", "type": "Button", "id": "569eeb9c-c066-4167-8db6-a54c3f9eb747", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "QuickItem2", "type": "Button", "id": "ac6605f7-6a0f-40ce-88bd-5a26d346e9aa", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "QuickItem3", "type": "Button", "id": "21726ce6-42be-4481-bdfe-9a3eff11a6d8", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Weapon2", "type": "Button", "id": "6bb1ee4a-b1e1-46ed-8818-f972b2087cc0", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Dodge", "type": "Button", "id": "0262802a-9596-4c6c-9113-9facde0e28c2", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false},
                {"name": "Reload", "type": "Button", "id": "027b18ab-7b1d-47ba-ac55-1d15aca0706a", "expectedControlType": "Button", "processors": "", "interactions": "", "initialStateCheck": false}
            ],
            "bindings": [
                {"name": "", "id": "0f24091c-202b-4119-8949-28b6772ff8c2", "path": "<Keyboard>/space", "interactions": "", "processors": "", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "2a91fc3b-8e87-48d0-82bf-47060c616019", "path": "<Keyboard>/upArrow", "interactions": "", "processors": "", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
                {"name": "WSAD", "id": "27504855-ac8a-449f-8f5e-af8f4005eaa1", "path": "2DVector", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "id": "2a2d7aa6-8273-4181-b25b-d898cbb90620", "path": "<Keyboard>/w", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "id": "f2058f7c-6421-4c24-8e6e-a88bf34172c1", "path": "<Keyboard>/s", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "id": "60f58c82-96f7-4034-b7c3-fd3a7bd7f7f1", "path": "<Keyboard>/a", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "id": "fb1cd84c-18db-4e45-9d77-baebd065a5f3", "path": "<Keyboard>/d", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": false, "isPartOfComposite": true},
                {"name": "", "id": "c6315b49-07d2-4ded-be87-16e32d19e54f", "path": "<Gamepad>/leftStick", "interactions": "", "processors": "", "groups": "", "action": "Movement", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "db27984c-a5a3-4281-b66f-573c9a72cfd1", "path": "<Mouse>/leftButton", "interactions": "", "processors": "", "groups": "", "action": "Fire", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "7dc28dc0-1f85-45ec-88e3-f5beec439f82", "path": "<Mouse>/delta", "interactions": "", "processors": "", "groups": "", "action": "Camera", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "ff2165c8-bc97-48af-a33d-d65aee13e6b4", "path": "<Keyboard>/leftShift", "interactions": "", "processors": "", "groups": "", "action": "Wirebug", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "6bd168dc-503d-4299-8e5a-5173d318baa1", "path": "<Gamepad>/rightStick", "interactions": "", "processors": "", "groups": "", "action": "FireStick", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "ade51730-6fa3-4b77-a2e5-7f665e908993", "path": "<Keyboard>/q", "interactions": "", "processors": "", "groups": "", "action": "Weapon1", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "d967f204-9909-4223-8db3-f50367ad3093", "path": "<Keyboard>/c", "interactions": "", "processors": "", "groups": "", "action": "AISkill", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "9d691c40-b4a6-4387-8e48-d5ba3b561bc9", "path": "<Keyboard>/f1", "interactions": "", "processors": "", "groups": "", "action": "AI1", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "50d2fc06-b9e0-4499-8d14-e3f1980553ce", "path": "<Keyboard>/f2", "interactions": "", "processors": "", "groups": "", "action": "AI2", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "d88ddc61-ac41-4496-94c2-198a10021a6f", "path": "<Keyboard>/f3", "interactions": "", "processors": "", "groups": "", "action": "AI3", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "80d0eed5-d05e-4bc0-8230-23ea718c307e", "path": "<Keyboard>/f4", "interactions": "", "processors": "", "groups": "", "action": "AI4", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "b3bcdf21-1cf4-408f-a975-117c39d1329f", "path": "<Keyboard>/f5", "interactions": "", "processors": "", "groups": "", "action": "AI5", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "59fd9ea9-6043-4a3e-b383-22ea29530149", "path": "<Keyboard>/f6", "interactions": "", "processors": "", "groups": "", "action": "AI6", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "c133a8ae-5ffb-415e-a40c-d6a056e809e7", "path": "<Mouse>/rightButton", "interactions": "", "processors": "", "groups": "", "action": "Fire2", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "20ff7c89-7d01-437e-adee-54bf940d90cf", "path": "<Keyboard>/g", "interactions": "", "processors": "", "groups": "", "action": "LockGPO", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "f8586e6e-a0b4-499f-be16-6799677745db", "path": "<Keyboard>/f", "interactions": "", "processors": "", "groups": "", "action": "PickItem", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "55b6b498-33a5-4b72-b047-2dcf3bf00008", "path": "<Keyboard>/b", "interactions": "", "processors": "", "groups": "", "action": "Pack", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "48851fc2-7b81-4bf9-98e1-840348d7a877", "path": "<Keyboard>/2", "interactions": "", "processors": "", "groups": "", "action": "QuickItem2", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "11355855-3228-4585-a960-6bbff80d425e", "path": "<Keyboard>/1", "interactions": "", "processors": "", "groups": "", "action": "QuickItem1", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "3eea2018-2e81-41ff-8d91-6f35d1e851cd", "path": "<Keyboard>/3", "interactions": "", "processors": "", "groups": "", "action": "QuickItem3", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "855636cd-b6cf-427f-b642-3480359b1d41", "path": "<Keyboard>/e", "interactions": "", "processors": "", "groups": "", "action": "Weapon2", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "06f8fa96-aac1-41be-9a1c-c795fda15116", "path": "<Keyboard>/leftShift", "interactions": "", "processors": "", "groups": "", "action": "Dodge", "isComposite": false, "isPartOfComposite": false},
                {"name": "", "id": "94c72241-8c13-4ed5-bb91-f26f30fc786e", "path": "<Keyboard>/r", "interactions": "", "processors": "", "groups": "", "action": "Reload", "isComposite": false, "isPartOfComposite": false}
            ]
        }
    ],
    "controlSchemes": []
})json";

}  // namespace

// One action of the map: its name, its field and its operation of the callback interface.
struct GamePlayInput::ActionSlot {
    const char* name;
    engine::InputAction* GamePlayInput::*field;
    void (IPlayerActions::*callback)(const engine::InputAction::CallbackContext&);
};

const std::vector<GamePlayInput::ActionSlot>& GamePlayInput::Slots() {
    // Asset order: the order of the fields, of the interface and of every subscription loop.
    static const std::vector<ActionSlot> slots = {
        {"Jump", &GamePlayInput::m_Player_Jump, &IPlayerActions::OnJump},
        {"Movement", &GamePlayInput::m_Player_Movement, &IPlayerActions::OnMovement},
        {"Fire", &GamePlayInput::m_Player_Fire, &IPlayerActions::OnFire},
        {"Fire2", &GamePlayInput::m_Player_Fire2, &IPlayerActions::OnFire2},
        {"FireStick", &GamePlayInput::m_Player_FireStick, &IPlayerActions::OnFireStick},
        {"Camera", &GamePlayInput::m_Player_Camera, &IPlayerActions::OnCamera},
        {"Wirebug", &GamePlayInput::m_Player_Wirebug, &IPlayerActions::OnWirebug},
        {"Weapon1", &GamePlayInput::m_Player_Weapon1, &IPlayerActions::OnWeapon1},
        {"AISkill", &GamePlayInput::m_Player_AISkill, &IPlayerActions::OnAISkill},
        {"AI1", &GamePlayInput::m_Player_AI1, &IPlayerActions::OnAI1},
        {"AI2", &GamePlayInput::m_Player_AI2, &IPlayerActions::OnAI2},
        {"AI3", &GamePlayInput::m_Player_AI3, &IPlayerActions::OnAI3},
        {"AI4", &GamePlayInput::m_Player_AI4, &IPlayerActions::OnAI4},
        {"AI5", &GamePlayInput::m_Player_AI5, &IPlayerActions::OnAI5},
        {"AI6", &GamePlayInput::m_Player_AI6, &IPlayerActions::OnAI6},
        {"LockGPO", &GamePlayInput::m_Player_LockGPO, &IPlayerActions::OnLockGPO},
        {"PickItem", &GamePlayInput::m_Player_PickItem, &IPlayerActions::OnPickItem},
        {"Pack", &GamePlayInput::m_Player_Pack, &IPlayerActions::OnPack},
        {"QuickItem1", &GamePlayInput::m_Player_QuickItem1, &IPlayerActions::OnQuickItem1},
        {"QuickItem2", &GamePlayInput::m_Player_QuickItem2, &IPlayerActions::OnQuickItem2},
        {"QuickItem3", &GamePlayInput::m_Player_QuickItem3, &IPlayerActions::OnQuickItem3},
        {"Weapon2", &GamePlayInput::m_Player_Weapon2, &IPlayerActions::OnWeapon2},
        {"Dodge", &GamePlayInput::m_Player_Dodge, &IPlayerActions::OnDodge},
        {"Reload", &GamePlayInput::m_Player_Reload, &IPlayerActions::OnReload}};
    return slots;
}

std::string_view GamePlayInput::AssetJson() { return kAssetJson; }

GamePlayInput::GamePlayInput() : asset_(engine::InputActionAsset::FromJson(kAssetJson)) {
    m_Player = asset_->FindActionMap("Player", true);
    for (const ActionSlot& slot : Slots()) this->*slot.field = m_Player->FindAction(slot.name, true);
}

GamePlayInput::~GamePlayInput() { Dispose(); }

void GamePlayInput::Dispose() {
    if (asset_ && !asset_->destroyed()) asset_->Destroy();
}

engine::InputAction* GamePlayInput::PlayerActions::Jump() const { return m_Wrapper->m_Player_Jump; }
engine::InputAction* GamePlayInput::PlayerActions::Movement() const { return m_Wrapper->m_Player_Movement; }
engine::InputAction* GamePlayInput::PlayerActions::Fire() const { return m_Wrapper->m_Player_Fire; }
engine::InputAction* GamePlayInput::PlayerActions::Fire2() const { return m_Wrapper->m_Player_Fire2; }
engine::InputAction* GamePlayInput::PlayerActions::FireStick() const { return m_Wrapper->m_Player_FireStick; }
engine::InputAction* GamePlayInput::PlayerActions::Camera() const { return m_Wrapper->m_Player_Camera; }
engine::InputAction* GamePlayInput::PlayerActions::Wirebug() const { return m_Wrapper->m_Player_Wirebug; }
engine::InputAction* GamePlayInput::PlayerActions::Weapon1() const { return m_Wrapper->m_Player_Weapon1; }
engine::InputAction* GamePlayInput::PlayerActions::AISkill() const { return m_Wrapper->m_Player_AISkill; }
engine::InputAction* GamePlayInput::PlayerActions::AI1() const { return m_Wrapper->m_Player_AI1; }
engine::InputAction* GamePlayInput::PlayerActions::AI2() const { return m_Wrapper->m_Player_AI2; }
engine::InputAction* GamePlayInput::PlayerActions::AI3() const { return m_Wrapper->m_Player_AI3; }
engine::InputAction* GamePlayInput::PlayerActions::AI4() const { return m_Wrapper->m_Player_AI4; }
engine::InputAction* GamePlayInput::PlayerActions::AI5() const { return m_Wrapper->m_Player_AI5; }
engine::InputAction* GamePlayInput::PlayerActions::AI6() const { return m_Wrapper->m_Player_AI6; }
engine::InputAction* GamePlayInput::PlayerActions::LockGPO() const { return m_Wrapper->m_Player_LockGPO; }
engine::InputAction* GamePlayInput::PlayerActions::PickItem() const { return m_Wrapper->m_Player_PickItem; }
engine::InputAction* GamePlayInput::PlayerActions::Pack() const { return m_Wrapper->m_Player_Pack; }
engine::InputAction* GamePlayInput::PlayerActions::QuickItem1() const { return m_Wrapper->m_Player_QuickItem1; }
engine::InputAction* GamePlayInput::PlayerActions::QuickItem2() const { return m_Wrapper->m_Player_QuickItem2; }
engine::InputAction* GamePlayInput::PlayerActions::QuickItem3() const { return m_Wrapper->m_Player_QuickItem3; }
engine::InputAction* GamePlayInput::PlayerActions::Weapon2() const { return m_Wrapper->m_Player_Weapon2; }
engine::InputAction* GamePlayInput::PlayerActions::Dodge() const { return m_Wrapper->m_Player_Dodge; }
engine::InputAction* GamePlayInput::PlayerActions::Reload() const { return m_Wrapper->m_Player_Reload; }

engine::InputActionMap* GamePlayInput::PlayerActions::Get() const { return m_Wrapper->m_Player; }

void GamePlayInput::PlayerActions::Enable() { Get()->Enable(); }

void GamePlayInput::PlayerActions::Disable() { Get()->Disable(); }

bool GamePlayInput::PlayerActions::enabled() const { return Get()->enabled(); }

void GamePlayInput::PlayerActions::AddCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return;
    list.push_back(instance);
    for (const ActionSlot& slot : Slots()) {
        engine::InputAction* action = m_Wrapper->*slot.field;
        const engine::InputActionEvent::Handler handler(instance, slot.callback);
        action->started += handler;
        action->performed += handler;
        action->canceled += handler;
    }
}

void GamePlayInput::PlayerActions::UnregisterCallbacks(IPlayerActions* instance) {
    if (!instance) return;
    for (const ActionSlot& slot : Slots()) {
        engine::InputAction* action = m_Wrapper->*slot.field;
        const engine::InputActionEvent::Handler handler(instance, slot.callback);
        action->started -= handler;
        action->performed -= handler;
        action->canceled -= handler;
    }
}

void GamePlayInput::PlayerActions::RemoveCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    if (!instance || it == list.end()) return;
    list.erase(it);
    UnregisterCallbacks(instance);
}

void GamePlayInput::PlayerActions::SetCallbacks(IPlayerActions* instance) {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    for (IPlayerActions* registered : list) UnregisterCallbacks(registered);
    list.clear();
    AddCallbacks(instance);
}

}  // namespace zantrel
