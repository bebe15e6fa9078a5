#include "RealClock.h"

#include <thread>

namespace engine {

RealClock::RealClock() : origin_(std::chrono::steady_clock::now()) {}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

void RealClock::SleepUntil(double seconds) {
    auto deadline = origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(deadline);
}

}  // namespace engine
