#pragma once

#include <memory>
#include <vector>

#include "Routine.h"
#include "RoutineHandle.h"
#include "RoutineTask.h"

namespace engine {

class Behaviour;

// Runs the started routines (engine internal, owned by the World). Main thread only.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now. owner may be none (global routine).
    RoutineHandle Start(Routine routine, const std::shared_ptr<Behaviour>& owner);
    void Stop(const RoutineHandle& handle);
    void StopOwnedBy(const Behaviour* owner);
    void StopUnowned();
    void StopAll();
    int runningCount() const;
    static bool IsOwnedBy(const RoutineHandle& handle, const Behaviour* owner);
    static bool IsRunning(const RoutineHandle& handle);

    // The step after Update: everything but end-of-frame waits whose condition is met. Routines
    // waiting on a finished operation or routine go first and again at the end (until none is
    // left), so whatever waits a frame sees their results in the same step, and a routine that
    // ends in the step lets its waiters go on in it too. Predicates, time and frame waits are
    // still tested once per step.
    void RunFrameStep(int frame, double scaledTime, double realTime);
    // End-of-frame waits begun before this step.
    void RunEndOfFrameStep();

    static void Suspend(RoutineTask* task, std::coroutine_handle<> resumePoint, RoutineWait wait);

private:
    void resume(const std::shared_ptr<RoutineTask>& task);
    void finish(RoutineTask& task);
    bool ready(RoutineTask& task, int frame, double scaledTime, double realTime);
    void compact();
    void resumeFinishedWaits();

    std::vector<std::shared_ptr<RoutineTask>> tasks_;
};

}  // namespace engine
