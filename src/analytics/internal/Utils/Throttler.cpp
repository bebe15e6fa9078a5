#include "internal/Utils/Throttler.h"

#include "GameObject.h"
#include "WaitForSeconds.h"
#include "internal/Utils/TolvaDBThrottler.h"

namespace zantrel::tolvadb {

namespace {

std::weak_ptr<TolvaDBThrottler> g_instance;

engine::Routine Wait(std::shared_ptr<Throttler> throttler) {
    co_await engine::WaitForSeconds(throttler->throttleDuration);
    if (throttler->action) throttler->action();
    throttler->isThrottled = false;
}

}  // namespace

std::shared_ptr<Throttler> Throttler::Create(float duration, std::function<void()> callbackAction) {
    auto throttler = std::make_shared<Throttler>();
    throttler->throttleDuration = duration;
    throttler->action = std::move(callbackAction);
    return throttler;
}

void Throttler::Call() {
    if (isThrottled) return;
    isThrottled = true;
    wait_ = TolvaDBThrottler::Instance()->Start(Wait(shared_from_this()));
}

void Throttler::Recover() {
    if (!isThrottled || wait_.IsRunning()) return;
    if (action) action();
    isThrottled = false;
}

std::shared_ptr<TolvaDBThrottler> TolvaDBThrottler::Instance() {
    auto instance = g_instance.lock();
    if (engine::IsAlive(instance)) return instance;
    auto host = engine::GameObject::Create(kHostName);
    engine::Object::DontDestroyOnLoad(host);
    instance = host->AddComponent<TolvaDBThrottler>();
    g_instance = instance;
    return instance;
}

engine::RoutineHandle TolvaDBThrottler::Start(engine::Routine routine) { return StartRoutine(std::move(routine)); }

}  // namespace zantrel::tolvadb
