#pragma once

#include "Behaviour.h"
#include "Event.h"

#include <memory>

namespace engine {
class Timer;
}

namespace zantrel {

class IRegisterAccountService;
class IRegisterNetwork;

// The engine object "[TolvaAccountHeartbeat]" that sends the heartbeat: first 0.5 s after the
// start, then every repeatRate seconds of real time, until stopped. Main thread.
class HeartbeatDontDestroy final : public engine::Behaviour {
public:
    static std::shared_ptr<HeartbeatDontDestroy> Initialize();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartRequest();
    void StopRequest();
    void OnPostHeartbeatMessage();

    bool running = false;
    float repeatRate = 120.0f;

private:
    std::shared_ptr<IRegisterNetwork> Network();

    std::shared_ptr<IRegisterNetwork> _Network;
    std::shared_ptr<engine::Timer> first_;
    std::shared_ptr<engine::Timer> repeat_;
};

// The mainland heartbeat from each user login to the next logout.
class HeartbeatService {
public:
    ~HeartbeatService();
    void Initialize();
    void OnEnableHeartbeat();
    void OnDisableHearbeat();

    std::shared_ptr<HeartbeatDontDestroy> Heartbeat;

private:
    std::weak_ptr<IRegisterAccountService> _AccountService;  // the module owns this service
    runtime::Event<>::Token loginToken_ = 0;
    runtime::Event<>::Token logoutToken_ = 0;
};

}  // namespace zantrel
