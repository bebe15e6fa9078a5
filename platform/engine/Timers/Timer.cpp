#include "Timers/Timer.h"

#include <algorithm>

#include "Object.h"
#include "Time.h"
#include "World.h"

namespace engine {

Timer::Timer(Key, double interval, std::function<void()> onTick, bool repeat, bool realTime,
             std::weak_ptr<Object> owner, bool hasOwner, double now)
    : interval_(std::max(0.0, interval)),
      onTick_(std::move(onTick)),
      repeat_(repeat),
      realTime_(realTime),
      owner_(std::move(owner)),
      hasOwner_(hasOwner),
      runningSince_(now) {}

double Timer::clockNow() const { return realTime_ ? Time::unscaledTimeAsDouble() : Time::timeAsDouble(); }

void Timer::Pause() {
    if (paused_ || isDone()) return;
    accumulated_ += std::max(0.0, clockNow() - runningSince_);
    paused_ = true;
}

void Timer::Resume() {
    if (!paused_ || isDone()) return;
    runningSince_ = clockNow();
    paused_ = false;
}

void Timer::Cancel() {
    cancelled_ = true;
    onTick_ = nullptr;
}

double Timer::elapsed() const {
    if (paused_ || isDone()) return accumulated_;
    return accumulated_ + std::max(0.0, clockNow() - runningSince_);
}

double Timer::remaining() const { return std::max(0.0, interval_ - elapsed()); }

bool Timer::Step(double now) {
    if (isDone()) return false;
    if (hasOwner_ && !IsAlive(owner_)) {
        Cancel();
        return false;
    }
    if (paused_) return true;
    double counted = accumulated_ + std::max(0.0, now - runningSince_);
    if (counted + 1e-9 < interval_) return true;
    ++ticks_;
    if (repeat_) {
        accumulated_ = 0.0;
        runningSince_ = now;
    } else {
        accumulated_ = interval_;
        finished_ = true;
    }
    auto callback = onTick_;  // the callback may cancel this timer
    if (callback) World::Guard(callback);
    if (finished_) onTick_ = nullptr;
    return !isDone();
}

}  // namespace engine
