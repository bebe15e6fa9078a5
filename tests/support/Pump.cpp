/*
 * Runs frames until a condition holds or real time runs out.
 */
#include "support/Pump.h"

#include <thread>

namespace testsupport {

bool PumpUntil(const std::function<void()>& frame, const std::function<bool()>& done, std::chrono::milliseconds limit,
               Check check) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (check == Check::BeforeFrame && done()) return true;
    for (;;) {
        frame();
        // Tested before the deadline, so a condition met by a slow last frame still counts as
        // success.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
}

}  // namespace testsupport
