/*
 * Runs a replaceable action on a timer tied to an object that survives scene loads. The running
 * flag and the timer change together, so there is one timer at most.
 */
#include "Service/AntiAddictionHeartbeat.h"

#include "GameObject.h"
#include "Object.h"
#include "Timers/TimerService.h"

namespace zantrel {

std::shared_ptr<AntiAddictionHeartbeat> AntiAddictionHeartbeat::Create() {
    auto object = engine::GameObject::Create("[TolvaAntAddiction]");
    return object->AddComponent<AntiAddictionHeartbeat>();
}

void AntiAddictionHeartbeat::Awake() {
    if (auto object = gameObject()) engine::Object::DontDestroyOnLoad(object);
}

void AntiAddictionHeartbeat::OnDestroy() { StopHeartbeat(); }

void AntiAddictionHeartbeat::StartHeartbeat() {
    if (running) return;
    running = true;
    // Held weakly, so the timer does not keep a destroyed component alive.
    std::weak_ptr<AntiAddictionHeartbeat> weak = std::static_pointer_cast<AntiAddictionHeartbeat>(shared_from_this());
    timer_ = engine::TimerService::Register(
        Seconds,
        [weak] {
            if (auto self = weak.lock(); self && self->running) self->ActiveHeartbeatAction();
        },
        true, false, gameObject());
}

void AntiAddictionHeartbeat::StopHeartbeat() {
    if (timer_) timer_->Cancel();
    timer_.reset();
    running = false;
}

void AntiAddictionHeartbeat::RestartHeartbeat(float seconds) {
    // Stopping first is required: StartHeartbeat returns at once while running, and the interval
    // is handed over only when the timer is registered.
    StopHeartbeat();
    Seconds = seconds;
    StartHeartbeat();
}

void AntiAddictionHeartbeat::ActiveHeartbeatAction() {
    if (OnCheckHeartbeatAction) {
        // Called through a copy, because the action may replace or clear OnCheckHeartbeatAction
        // while it runs.
        auto action = OnCheckHeartbeatAction;
        action();
    }
}

}  // namespace zantrel
