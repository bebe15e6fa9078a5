#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Input/InputAction.h"
#include "Input/InputActionAsset.h"
#include "Input/InputActionMap.h"
#include "Input/InputBinding.h"
#include "Json.h"

namespace engine {
class InputDevice;
}

namespace zantrel {

// The gameplay input definition: the embedded action asset "GamePlayInput" (one map, "Player",
// of 24 actions on keyboard, mouse and gamepad; no touch) and a typed wrapper over it. Every
// wrapper builds a fresh asset from the text. Actions start disabled. Main thread only.
class GamePlayInput {
public:
    // Receives every phase (started, performed, canceled) of every action, told apart by the context.
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnJump(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnMovement(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnFire(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnFire2(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnFireStick(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnCamera(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnWirebug(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnWeapon1(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAISkill(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI1(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI2(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI3(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI4(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI5(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnAI6(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnLockGPO(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnPickItem(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnPack(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnQuickItem1(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnQuickItem2(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnQuickItem3(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnWeapon2(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnDodge(const engine::InputAction::CallbackContext& context) = 0;
        virtual void OnReload(const engine::InputAction::CallbackContext& context) = 0;
    };

    // A view of the "Player" map of one wrapper; owns nothing.
    class PlayerActions {
    public:
        explicit PlayerActions(GamePlayInput* wrapper) : m_Wrapper(wrapper) {}

        engine::InputAction* Jump() const;
        engine::InputAction* Movement() const;
        engine::InputAction* Fire() const;
        engine::InputAction* Fire2() const;
        engine::InputAction* FireStick() const;
        engine::InputAction* Camera() const;
        engine::InputAction* Wirebug() const;
        engine::InputAction* Weapon1() const;
        engine::InputAction* AISkill() const;
        engine::InputAction* AI1() const;
        engine::InputAction* AI2() const;
        engine::InputAction* AI3() const;
        engine::InputAction* AI4() const;
        engine::InputAction* AI5() const;
        engine::InputAction* AI6() const;
        engine::InputAction* LockGPO() const;
        engine::InputAction* PickItem() const;
        engine::InputAction* Pack() const;
        engine::InputAction* QuickItem1() const;
        engine::InputAction* QuickItem2() const;
        engine::InputAction* QuickItem3() const;
        engine::InputAction* Weapon2() const;
        engine::InputAction* Dodge() const;
        engine::InputAction* Reload() const;

        engine::InputActionMap* Get() const;
        operator engine::InputActionMap*() const { return Get(); }
        // The "Player" map only; other maps are left alone.
        void Enable();
        void Disable();
        bool enabled() const;

        // Subscribes the instance's operations to the three phases of each action, in asset
        // order; an absent or already registered instance is ignored.
        void AddCallbacks(IPlayerActions* instance);
        // Unsubscribes and forgets an instance that was registered; others are left alone.
        void RemoveCallbacks(IPlayerActions* instance);
        // Makes the instance the only registered one (none: no interface stays registered).
        void SetCallbacks(IPlayerActions* instance);
        // Takes the instance's subscriptions off every action without touching the list.
        void UnregisterCallbacks(IPlayerActions* instance);

    private:
        GamePlayInput* m_Wrapper;
    };

    // The asset's JSON text.
    static std::string_view AssetJson();

    // Builds the asset and looks up the map and its 24 actions by name; throws
    // std::invalid_argument naming a missing one.
    GamePlayInput();
    ~GamePlayInput();
    GamePlayInput(const GamePlayInput&) = delete;
    GamePlayInput& operator=(const GamePlayInput&) = delete;

    const std::shared_ptr<engine::InputActionAsset>& asset() const { return asset_; }
    // Destroys the asset (its actions are disabled and lose every callback); the wrapper is not
    // used afterwards.
    void Dispose();

    const std::optional<engine::InputBinding>& bindingMask() const { return asset_->bindingMask(); }
    void setBindingMask(std::optional<engine::InputBinding> mask) { asset_->setBindingMask(std::move(mask)); }
    const std::optional<std::vector<engine::InputDevice*>>& devices() const { return asset_->devices(); }
    void setDevices(std::optional<std::vector<engine::InputDevice*>> devices) {
        asset_->setDevices(std::move(devices));
    }
    const runtime::Json& controlSchemes() const { return asset_->controlSchemes(); }
    std::vector<engine::InputBinding> bindings() const { return asset_->bindings(); }

    bool Contains(const engine::InputAction* action) const { return asset_->Contains(action); }
    // The asset's actions (what enumerating the wrapper gives).
    std::vector<engine::InputAction*> GetEnumerator() const { return asset_->actions(); }
    void Enable() { asset_->Enable(); }
    void Disable() { asset_->Disable(); }

    engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
        return asset_->FindAction(actionNameOrId, throwIfNotFound);
    }
    // The binding index within its action, and the action; -1 when no binding matches.
    int FindBinding(const engine::InputBinding& bindingMask, engine::InputAction** action) const {
        return asset_->FindBinding(bindingMask, action);
    }

    PlayerActions Player() { return PlayerActions(this); }

private:
    struct ActionSlot;
    static const std::vector<ActionSlot>& Slots();

    std::shared_ptr<engine::InputActionAsset> asset_;
    engine::InputActionMap* m_Player = nullptr;
    std::vector<IPlayerActions*> m_PlayerActionsCallbackInterfaces;
    engine::InputAction* m_Player_Jump = nullptr;
    engine::InputAction* m_Player_Movement = nullptr;
    engine::InputAction* m_Player_Fire = nullptr;
    engine::InputAction* m_Player_Fire2 = nullptr;
    engine::InputAction* m_Player_FireStick = nullptr;
    engine::InputAction* m_Player_Camera = nullptr;
    engine::InputAction* m_Player_Wirebug = nullptr;
    engine::InputAction* m_Player_Weapon1 = nullptr;
    engine::InputAction* m_Player_AISkill = nullptr;
    engine::InputAction* m_Player_AI1 = nullptr;
    engine::InputAction* m_Player_AI2 = nullptr;
    engine::InputAction* m_Player_AI3 = nullptr;
    engine::InputAction* m_Player_AI4 = nullptr;
    engine::InputAction* m_Player_AI5 = nullptr;
    engine::InputAction* m_Player_AI6 = nullptr;
    engine::InputAction* m_Player_LockGPO = nullptr;
    engine::InputAction* m_Player_PickItem = nullptr;
    engine::InputAction* m_Player_Pack = nullptr;
    engine::InputAction* m_Player_QuickItem1 = nullptr;
    engine::InputAction* m_Player_QuickItem2 = nullptr;
    engine::InputAction* m_Player_QuickItem3 = nullptr;
    engine::InputAction* m_Player_Weapon2 = nullptr;
    engine::InputAction* m_Player_Dodge = nullptr;
    engine::InputAction* m_Player_Reload = nullptr;
};

}  // namespace zantrel
