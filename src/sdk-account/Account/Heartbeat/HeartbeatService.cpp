/*
 * Sends a heartbeat request at intervals while a user is logged in. The service listens to the
 * account service's login and logout events and starts or stops a component on an engine object
 * that survives scene loads. The component posts once shortly after the start, and that first post
 * sets up the repeating timer. One carrier object is shared through a weak pointer, so asking for
 * the component again normally returns the existing one.
 */
#include "Account/Heartbeat/HeartbeatService.h"

#include "Account/AccountLogger.h"
#include "Account/Network/AccountRequests.h"
#include "Format.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Object.h"
#include "Timers/TimerService.h"

namespace zantrel {

namespace {
// Weak, so this static does not keep the object alive; an expired or destroyed carrier makes
// Initialize create a new one.
std::weak_ptr<engine::GameObject>& Carrier() {
    static std::weak_ptr<engine::GameObject> carrier;
    return carrier;
}
}  // namespace

std::shared_ptr<HeartbeatDontDestroy> HeartbeatDontDestroy::Initialize() {
    auto carrier = Carrier().lock();
    if (carrier && !carrier->destroyed()) {
        if (auto existing = carrier->GetComponent<HeartbeatDontDestroy>()) return existing;
    }
    carrier = engine::GameObject::Create("[TolvaAccountHeartbeat]");
    Carrier() = carrier;
    return carrier->AddComponent<HeartbeatDontDestroy>();
}

void HeartbeatDontDestroy::Awake() {
    if (auto object = gameObject()) engine::Object::DontDestroyOnLoad(object);
}

void HeartbeatDontDestroy::Start() {
    _Network = ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
}

// Timers go first, then the carrier is forgotten, so that the next Initialize builds a new object.
void HeartbeatDontDestroy::OnDestroy() {
    StopRequest();
    Carrier().reset();
}

// Looks the module up again while it is still missing, which covers a beat before Start has run
// and a network registered later.
std::shared_ptr<IRegisterNetwork> HeartbeatDontDestroy::Network() {
    if (!_Network) _Network = ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
    return _Network;
}

void HeartbeatDontDestroy::StartRequest() {
    // A second login without a logout between must not add another pair of timers.
    if (running) return;
    running = true;
    auto owner = gameObject();
    std::weak_ptr<HeartbeatDontDestroy> weak = std::static_pointer_cast<HeartbeatDontDestroy>(shared_from_this());
    // With the default rate the posts fall at 0.5 s, 120.5 s, 240.5 s and so on. repeatRate is
    // read when the first timer fires, so a later change takes effect only after a stop and a new
    // start.
    first_ = engine::TimerService::Register(
        0.5,
        [weak] {
            // The timers hold only a weak pointer, and the running test silences a callback that
            // arrives after StopRequest.
            auto self = weak.lock();
            if (!self || !self->running) return;
            self->OnPostHeartbeatMessage();
            self->repeat_ = engine::TimerService::Register(
                self->repeatRate,
                [weak] {
                    if (auto s = weak.lock(); s && s->running) s->OnPostHeartbeatMessage();
                },
                true, true, self->gameObject());
        },
        false, true, owner);
}

void HeartbeatDontDestroy::StopRequest() {
    if (first_) first_->Cancel();
    if (repeat_) repeat_->Cancel();
    first_.reset();
    repeat_.reset();
    running = false;
}

void HeartbeatDontDestroy::OnPostHeartbeatMessage() {
    AccountLogger::Info("开始发起心跳上报中");
    auto network = Network();
    // Without a network this beat is skipped; the timer goes on and the next beat tries again. A
    // failed send is likewise only logged.
    if (!network) return;
    network->Send(std::make_shared<PostHeartbeatRequest>(),
                  ResultCallable<>([] { AccountLogger::Info("上报心跳成功"); },
                                   [](const ServiceError& error) {
                                       AccountLogger::Warning(
                                           runtime::Format("上报心跳失败 - {0} | {1}", error.Code(), error.Message()));
                                   }));
}

HeartbeatService::~HeartbeatService() {
    // The event handlers capture this, so they have to be removed before the object goes.
    if (auto account = _AccountService.lock()) {
        account->OnLoginEvent().Remove(loginToken_);
        account->OnLogoutEvent().Remove(logoutToken_);
    }
    if (Heartbeat) Heartbeat->StopRequest();
}

void HeartbeatService::Initialize() {
    Heartbeat = HeartbeatDontDestroy::Initialize();
    auto account = ModuleRegister::Service().Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    _AccountService = account;
    if (!account) return;
    loginToken_ = account->OnLoginEvent().Add([this] { OnEnableHeartbeat(); });
    logoutToken_ = account->OnLogoutEvent().Add([this] { OnDisableHearbeat(); });
}

void HeartbeatService::OnEnableHeartbeat() {
    AccountLogger::Info("开始心跳上报");
    // The engine object may have been destroyed since the last login, so it is checked and rebuilt
    // before the start.
    if (!Heartbeat || Heartbeat->destroyed()) Heartbeat = HeartbeatDontDestroy::Initialize();
    Heartbeat->StartRequest();
}

void HeartbeatService::OnDisableHearbeat() {
    AccountLogger::Info("结束心跳上报");
    if (Heartbeat) Heartbeat->StopRequest();
}

}  // namespace zantrel
