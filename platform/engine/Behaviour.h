#pragma once

#include <memory>

#include "Component.h"
#include "GameObject.h"
#include "Routine.h"
#include "RoutineHandle.h"

namespace engine {

// A component with per-frame callbacks and routines. Main thread only.
//
// Lifecycle (each callback only for an enabled behaviour on an object active in the hierarchy,
// unless said otherwise):
// - Awake: once, inside AddComponent when the object is active in the hierarchy (even when the
//   behaviour is disabled), else on the object's first activation.
// - OnEnable: after Awake, and whenever it becomes enabled and active again.
// - Start: once, in the Start step of the first frame after the behaviour was added (added during a
//   frame: the next frame), or of the first frame after it is first enabled and active; before its
//   first FixedUpdate/Update.
// - FixedUpdate / Update / LateUpdate / OnGUI: each frame after Start.
// - OnApplicationFocus / OnApplicationPause / OnApplicationQuit: Player::SetFocus / SetPause,
//   Application::Quit.
// - OnDisable: when it is disabled, its object deactivated, or before OnDestroy.
// - OnDestroy: when the destruction takes effect (end of frame), for behaviours that had Awake.
// A behaviour (or its object) waiting to be destroyed gets no callbacks for the rest of the frame.
// An exception thrown by a callback is logged (Debug::LogException) and the frame goes on.
//
// Routines stop when the behaviour is destroyed or its object deactivated; disabling only the
// behaviour (setEnabled(false)) leaves its routines running, as the engine does.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first suspension inside this call. On an inactive object the
    // routine is not started (error log) and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);  // only stops routines of this behaviour
    void StopAllRoutines();

protected:
    Behaviour();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default bodies of the per-frame messages note that the behaviour's class has none of
    // its own (overrides do not call them), and the frame loop stops sending that message to it.
    virtual void FixedUpdate() { withoutOwn_ |= kOwnlessFixedUpdate; }
    virtual void Update() { withoutOwn_ |= kOwnlessUpdate; }
    virtual void LateUpdate() { withoutOwn_ |= kOwnlessLateUpdate; }
    virtual void OnGUI() { withoutOwn_ |= kOwnlessOnGUI; }
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool registered_ = false;
    int addedFrame_ = 0;
    enum : unsigned char { kOwnlessFixedUpdate = 1, kOwnlessUpdate = 2, kOwnlessLateUpdate = 4, kOwnlessOnGUI = 8 };
    unsigned char withoutOwn_ = 0;  // per-frame messages found to have the default body
};

}  // namespace engine
