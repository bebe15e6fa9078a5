#include "ManualClock.h"

namespace engine {

void ManualClock::SleepUntil(double seconds) { Set(seconds); }

void ManualClock::Advance(double seconds) {
    if (seconds > 0.0) now_.fetch_add(seconds);
}

void ManualClock::Set(double seconds) {
    double current = now_.load();
    while (seconds > current && !now_.compare_exchange_weak(current, seconds)) {}
}

}  // namespace engine
