#include "Timers/TimerService.h"

#include <stdexcept>

#include "Input/PlayerHooks.h"
#include "Object.h"
#include "Player.h"
#include "Time.h"

namespace engine {

namespace {

struct State {
    std::vector<std::shared_ptr<Timer>> timers;
    // The frame step's copy of the list (a tick may add or cancel timers), kept for its capacity.
    std::vector<std::shared_ptr<Timer>> batch;
    bool stepping = false;
};

State& S() {
    static State state;
    return state;
}

void Step() {
    State& s = S();
    auto& list = s.timers;
    // A step inside a step (none is expected) takes a copy of its own.
    std::vector<std::shared_ptr<Timer>> own;
    auto& batch = s.stepping ? own : s.batch;
    const bool outer = !s.stepping;
    s.stepping = true;
    batch.assign(list.begin(), list.end());
    double real = Time::unscaledTimeAsDouble();
    double scaled = Time::timeAsDouble();
    try {
        for (const auto& t : batch) t->Step(t->usesRealTime() ? real : scaled);
    } catch (...) {
        batch.clear();
        if (outer) s.stepping = false;
        throw;
    }
    batch.clear();
    if (outer) s.stepping = false;
    std::erase_if(list, [](const std::shared_ptr<Timer>& t) { return t->isDone(); });
}

PlayerHooks& Hooks() {
    static PlayerHooks hooks([](Player& player) { player.AddPhaseHook(FramePhase::PreUpdate, Step); },
                             [] {
                                 for (auto& t : S().timers) t->Cancel();
                                 S().timers.clear();
                             });
    return hooks;
}

std::shared_ptr<Timer> Make(double interval, std::function<void()> onTick, bool repeat, bool realTime,
                            std::weak_ptr<Object> owner, bool hasOwner) {
    if (!Hooks().Ensure()) throw std::logic_error("TimerService::Register: no Player is running");
    double now = realTime ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
    auto timer = std::make_shared<Timer>(Timer::Key{}, interval, std::move(onTick), repeat, realTime, std::move(owner),
                                         hasOwner, now);
    S().timers.push_back(timer);
    return timer;
}

}  // namespace

std::shared_ptr<Timer> TimerService::Register(double interval, std::function<void()> onTick, bool repeat,
                                              bool useRealTime) {
    return Make(interval, std::move(onTick), repeat, useRealTime, {}, false);
}

std::shared_ptr<Timer> TimerService::Register(double interval, std::function<void()> onTick, bool repeat,
                                              bool useRealTime, const std::shared_ptr<Object>& owner) {
    return Make(interval, std::move(onTick), repeat, useRealTime, owner, owner != nullptr);
}

void TimerService::PauseAll() {
    for (auto& t : S().timers) t->Pause();
}

void TimerService::ResumeAll() {
    for (auto& t : S().timers) t->Resume();
}

void TimerService::CancelAll() {
    for (auto& t : S().timers) t->Cancel();
    S().timers.clear();
}

std::size_t TimerService::activeCount() {
    std::size_t n = 0;
    for (const auto& t : S().timers) n += t->isDone() ? 0 : 1;
    return n;
}

std::vector<std::shared_ptr<Timer>> TimerService::timers() { return S().timers; }

}  // namespace engine
