#pragma once

#include "Behaviour.h"

#include <functional>
#include <memory>

namespace engine {
class Timer;
}

namespace zantrel {

// Component of the persistent object "[TolvaAntAddiction]": calls OnCheckHeartbeatAction every
// Seconds seconds of game time (the first call after Seconds) while running. Main thread.
class AntiAddictionHeartbeat final : public engine::Behaviour {
public:
    // The component on "[TolvaAntAddiction]", made when absent.
    static std::shared_ptr<AntiAddictionHeartbeat> Create();

    void Awake() override;
    void OnDestroy() override;

    void StartHeartbeat();
    void StopHeartbeat();
    void RestartHeartbeat(float seconds);
    void ActiveHeartbeatAction();

    bool running = false;
    std::function<void()> OnCheckHeartbeatAction;
    float Seconds = 120.0f;

private:
    std::shared_ptr<engine::Timer> timer_;
};

}  // namespace zantrel
