#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// When the condition is tested: before each frame (a condition already true runs no frame), or
// after each frame (at least one frame runs).
enum class Check { BeforeFrame, AfterFrame };

// Runs `frame` until `done` holds or `limit` of real time has passed; false on the time limit.
// Between frames it yields the processor, so worker threads that feed the main-thread queue get
// to run. The limit only catches a hang: tests still advance manual clocks and never sleep.
bool PumpUntil(const std::function<void()>& frame, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20), Check check = Check::BeforeFrame);

}  // namespace testsupport
