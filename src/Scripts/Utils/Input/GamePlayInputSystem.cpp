/*
 * Keeps at most one hub at a time, which turns the performed and canceled phases of gameplay input
 * actions into events that listeners subscribe to without touching the actions themselves. Enable
 * fills the shared slot with a new hub and wires private handlers to the actions; each handler
 * then drops the callback context and raises its event, passing on a value only for movement and
 * camera. Dispose, or another Enable, tears the hub down and empties its events, so listeners have
 * to subscribe again on the new one. The slot has no lock, so calls belong on the main thread.
 */
#include "GamePlayInputSystem.h"

#include "Input/Gamepad.h"
#include "Input/InputControl.h"
#include "Input/InputDevice.h"
#include "MainThread.h"

namespace zantrel {

namespace {

// Owns the current hub, or is null before the first Enable and after Dispose. It returns a
// reference so that callers can move the hub out and store another in the same slot.
std::shared_ptr<GamePlayInputSystem>& Instance() {
    static std::shared_ptr<GamePlayInputSystem> instance;
    return instance;
}

// A hub may be torn down from inside one of its own action callbacks: the old hub and its
// asset are kept until the main thread's next queue step, when no callback of theirs runs.
void ReleaseLater(std::shared_ptr<GamePlayInputSystem> hub) {
    // The lambda body is empty on purpose: the captured pointer does the work, holding the hub
    // until the queue destroys the lambda.
    engine::MainThread::Post([hub = std::move(hub)] {});
}

}  // namespace

// Calling this while a hub exists replaces it. For example, a second call tears down hub A, queues
// its release and installs hub B, whose events start with no listeners even if A had many.
void GamePlayInputSystem::Enable() {
    auto& instance = Instance();
    if (instance) {
        instance->TearDown();
        // The move leaves the slot null, so the queued lambda takes over the slot's ownership of
        // the old hub.
        ReleaseLater(std::move(instance));
    }
    instance = std::make_shared<GamePlayInputSystem>();
    // The hub is already in the slot while it is being wired, so instance() returns it from here
    // on.
    instance->SetUp();
}

// Does nothing when no hub exists, so repeated calls are harmless. Afterwards instance() returns
// null until the next Enable.
void GamePlayInputSystem::Dispose() {
    auto& instance = Instance();
    if (!instance) return;
    instance->TearDown();
    ReleaseLater(std::move(instance));
}

// The pointer is borrowed and may be null. Fetch it again after Enable or Dispose rather than
// storing it, because the old hub is freed once its queued release has run.
GamePlayInputSystem* GamePlayInputSystem::instance() { return Instance().get(); }

// False only for a gamepad whose description carries an interface name. A gamepad with an empty
// interface name gives true, and so does a mouse, a keyboard or a null device, so true alone does
// not mean that a gamepad was used.
bool GamePlayInputSystem::IsPhysicalGamepad(const engine::InputDevice* device) {
    if (!device) return true;
    if (dynamic_cast<const engine::Gamepad*>(device)) return device->description().interfaceName.empty();
    return true;
}

// Builds a fresh input wrapper for this hub and connects its handlers. Handlers receive a raw
// pointer to the hub, so the hub must outlive these subscriptions; TearDown ends them by
// destroying the asset before the hub is released.
void GamePlayInputSystem::SetUp() {
    gamePlayInput_ = std::make_shared<GamePlayInput>();
    // Actions start disabled, so without this call none of the handlers below would ever run.
    gamePlayInput_->Enable();
    using Handler = engine::InputActionEvent::Handler;
    GamePlayInput::PlayerActions p = gamePlayInput_->Player();
    p.Jump()->performed += Handler(this, &GamePlayInputSystem::OnInputJumpPerformed);
    p.Jump()->canceled += Handler(this, &GamePlayInputSystem::OnInputJumpCanceled);
    p.Fire()->performed += Handler(this, &GamePlayInputSystem::OnInputFirePerformed);
    p.Fire()->canceled += Handler(this, &GamePlayInputSystem::OnInputFireCanceled);
    p.Fire2()->performed += Handler(this, &GamePlayInputSystem::OnInputFire2Performed);
    p.Fire2()->canceled += Handler(this, &GamePlayInputSystem::OnInputFire2Canceled);
    p.Movement()->performed += Handler(this, &GamePlayInputSystem::OnInputMovementPerformed);
    p.Movement()->canceled += Handler(this, &GamePlayInputSystem::OnInputMovementCanceled);
    p.Camera()->performed += Handler(this, &GamePlayInputSystem::OnInputCameraPerformed);
    p.Camera()->canceled += Handler(this, &GamePlayInputSystem::OnInputCameraCanceled);
    // From here, most actions are wired for performed alone, as one-shot triggers; those with a
    // canceled handler also report the end of the input.
    p.Weapon1()->performed += Handler(this, &GamePlayInputSystem::OnInputWeapon1Performed);
    p.Weapon2()->performed += Handler(this, &GamePlayInputSystem::OnInputChangeWeaponPerformed);
    p.AISkill()->performed += Handler(this, &GamePlayInputSystem::OnInputAISkillPerformed);
    p.AI1()->performed += Handler(this, &GamePlayInputSystem::OnInputAI1Performed);
    p.AI2()->performed += Handler(this, &GamePlayInputSystem::OnInputAI2Performed);
    p.AI3()->performed += Handler(this, &GamePlayInputSystem::OnInputAI3Performed);
    p.AI4()->performed += Handler(this, &GamePlayInputSystem::OnInputAI4Performed);
    p.AI5()->performed += Handler(this, &GamePlayInputSystem::OnInputAI5Performed);
    p.AI6()->performed += Handler(this, &GamePlayInputSystem::OnInputAI6Performed);
    p.QuickItem1()->performed += Handler(this, &GamePlayInputSystem::OnInputQuickItem1Performed);
    p.QuickItem2()->performed += Handler(this, &GamePlayInputSystem::OnInputQuickItem2Performed);
    p.QuickItem3()->performed += Handler(this, &GamePlayInputSystem::OnInputQuickItem3Performed);
    p.LockGPO()->performed += Handler(this, &GamePlayInputSystem::OnGPOLockPerformed);
    p.PickItem()->performed += Handler(this, &GamePlayInputSystem::OnHeroSkillPerformed);
    p.PickItem()->canceled += Handler(this, &GamePlayInputSystem::OnHeroSkillCanceled);
    p.Pack()->performed += Handler(this, &GamePlayInputSystem::OnPackPerformed);
    p.Pack()->canceled += Handler(this, &GamePlayInputSystem::OnPackPerformedCanceled);
    p.Dodge()->performed += Handler(this, &GamePlayInputSystem::OnDodgePerformed);
    p.Dodge()->canceled += Handler(this, &GamePlayInputSystem::OnDodgeCanceled);
    p.Reload()->performed += Handler(this, &GamePlayInputSystem::OnReloadPerformed);
}

// Runs once per hub: the wrapper is moved away below, so a later call finds null and returns.
void GamePlayInputSystem::TearDown() {
    if (!gamePlayInput_) return;
    gamePlayInput_->Player().Disable();
    gamePlayInput_->Dispose();  // the asset is destroyed, and with it the hub's subscriptions
    // Dropped from the hub, but its memory stays with the hub until ReleaseLater lets go.
    retiredInput_ = std::move(gamePlayInput_);
    // Comes last, so anything raised while the actions are being disabled can still reach the
    // listeners.
    ClearEvents();
}

// Drops every listener at teardown. An event added to the hub needs a line here too, or its
// listeners stay attached to the retired hub.
void GamePlayInputSystem::ClearEvents() {
    PlayerJumpPerformed.Clear();
    PlayerJumpCanceled.Clear();
    PlayerWirebugPerformed.Clear();
    PlayerFirePerformed.Clear();
    PlayerFireCanceled.Clear();
    PlayerFire2Performed.Clear();
    PlayerFire2Canceled.Clear();
    PlayerMovementPerformed.Clear();
    PlayerMovementCanceled.Clear();
    PlayerCameraPerformed.Clear();
    PlayerCameraCanceledPerformed.Clear();
    PlayerAISkillPerformed.Clear();
    AI1Performed.Clear();
    AI2Performed.Clear();
    AI3Performed.Clear();
    AI4Performed.Clear();
    AI5Performed.Clear();
    AI6Performed.Clear();
    QuickItem1Performed.Clear();
    QuickItem2Performed.Clear();
    QuickItem3Performed.Clear();
    PlayerWeapon1Performed.Clear();
    PlayerChangeWeaponPerformed.Clear();
    GPOLockPerformed.Clear();
    PlayerPickItem.Clear();
    PlayerPickItemCanceled.Clear();
    PackPerformed.Clear();
    PackPerformedCanceled.Clear();
    DodgePerformed.Clear();
    DodgeCanceled.Clear();
    ReloadPerformed.Clear();
}

void GamePlayInputSystem::OnInputJumpPerformed(const engine::InputAction::CallbackContext&) {
    PlayerJumpPerformed.Invoke();
}
void GamePlayInputSystem::OnInputJumpCanceled(const engine::InputAction::CallbackContext&) {
    PlayerJumpCanceled.Invoke();
}
void GamePlayInputSystem::OnInputWirebugPerformed(const engine::InputAction::CallbackContext&) {
    PlayerWirebugPerformed.Invoke();
}
void GamePlayInputSystem::OnInputFirePerformed(const engine::InputAction::CallbackContext&) {
    PlayerFirePerformed.Invoke();
}
void GamePlayInputSystem::OnInputFireCanceled(const engine::InputAction::CallbackContext&) {
    PlayerFireCanceled.Invoke();
}
void GamePlayInputSystem::OnInputFire2Performed(const engine::InputAction::CallbackContext&) {
    PlayerFire2Performed.Invoke();
}
void GamePlayInputSystem::OnInputFire2Canceled(const engine::InputAction::CallbackContext&) {
    PlayerFire2Canceled.Invoke();
}
// Movement passes its two-axis value along, read while the callback's context is still valid.
void GamePlayInputSystem::OnInputMovementPerformed(const engine::InputAction::CallbackContext& context) {
    PlayerMovementPerformed.Invoke(context.ReadValue<engine::Vector2>());
}
void GamePlayInputSystem::OnInputMovementCanceled(const engine::InputAction::CallbackContext& context) {
    PlayerMovementCanceled.Invoke(context.ReadValue<engine::Vector2>());
}
void GamePlayInputSystem::OnInputCameraPerformed(const engine::InputAction::CallbackContext& context) {
    const engine::Vector2 value = context.ReadValue<engine::Vector2>();
    // A callback without a control is passed on as a null device, which counts as physical. Camera
    // listeners thus get false only for input from a gamepad with an interface name.
    const bool physical = IsPhysicalGamepad(context.control ? context.control->device() : nullptr);
    PlayerCameraPerformed.Invoke(value, physical);
}
// Unlike the performed case, the cancel event carries only the value and no device flag.
void GamePlayInputSystem::OnInputCameraCanceled(const engine::InputAction::CallbackContext& context) {
    PlayerCameraCanceledPerformed.Invoke(context.ReadValue<engine::Vector2>());
}
void GamePlayInputSystem::OnInputWeapon1Performed(const engine::InputAction::CallbackContext&) {
    PlayerWeapon1Performed.Invoke();
}
// Raised by the Weapon2 action; Weapon1 has its own separate event.
void GamePlayInputSystem::OnInputChangeWeaponPerformed(const engine::InputAction::CallbackContext&) {
    PlayerChangeWeaponPerformed.Invoke();
}
void GamePlayInputSystem::OnInputAISkillPerformed(const engine::InputAction::CallbackContext&) {
    PlayerAISkillPerformed.Invoke();
}
void GamePlayInputSystem::OnInputAI1Performed(const engine::InputAction::CallbackContext&) { AI1Performed.Invoke(); }
void GamePlayInputSystem::OnInputAI2Performed(const engine::InputAction::CallbackContext&) { AI2Performed.Invoke(); }
void GamePlayInputSystem::OnInputAI3Performed(const engine::InputAction::CallbackContext&) { AI3Performed.Invoke(); }
void GamePlayInputSystem::OnInputAI4Performed(const engine::InputAction::CallbackContext&) { AI4Performed.Invoke(); }
void GamePlayInputSystem::OnInputAI5Performed(const engine::InputAction::CallbackContext&) { AI5Performed.Invoke(); }
void GamePlayInputSystem::OnInputAI6Performed(const engine::InputAction::CallbackContext&) { AI6Performed.Invoke(); }
void GamePlayInputSystem::OnInputQuickItem1Performed(const engine::InputAction::CallbackContext&) {
    QuickItem1Performed.Invoke();
}
void GamePlayInputSystem::OnInputQuickItem2Performed(const engine::InputAction::CallbackContext&) {
    QuickItem2Performed.Invoke();
}
void GamePlayInputSystem::OnInputQuickItem3Performed(const engine::InputAction::CallbackContext&) {
    QuickItem3Performed.Invoke();
}
void GamePlayInputSystem::OnGPOLockPerformed(const engine::InputAction::CallbackContext&) { GPOLockPerformed.Invoke(); }
// Driven by the PickItem action despite the handler's name, and raises the pick-item event; its
// cancel handler pairs with it in the same way.
void GamePlayInputSystem::OnHeroSkillPerformed(const engine::InputAction::CallbackContext&) { PlayerPickItem.Invoke(); }
void GamePlayInputSystem::OnHeroSkillCanceled(const engine::InputAction::CallbackContext&) {
    PlayerPickItemCanceled.Invoke();
}
void GamePlayInputSystem::OnPackPerformed(const engine::InputAction::CallbackContext&) { PackPerformed.Invoke(); }
void GamePlayInputSystem::OnPackPerformedCanceled(const engine::InputAction::CallbackContext&) {
    PackPerformedCanceled.Invoke();
}
void GamePlayInputSystem::OnDodgePerformed(const engine::InputAction::CallbackContext&) { DodgePerformed.Invoke(); }
void GamePlayInputSystem::OnDodgeCanceled(const engine::InputAction::CallbackContext&) { DodgeCanceled.Invoke(); }
void GamePlayInputSystem::OnReloadPerformed(const engine::InputAction::CallbackContext&) { ReloadPerformed.Invoke(); }

}  // namespace zantrel
