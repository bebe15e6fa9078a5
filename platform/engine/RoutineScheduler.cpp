#include "RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "Behaviour.h"
#include "Clock.h"
#include "Debug.h"
#include "TimeState.h"

namespace engine {

namespace {
// Accumulated frame times are sums of doubles; a deadline reached "exactly" must count.
constexpr double kTimeSlack = 1e-9;

double RealNow() {
    const TimeState& ts = TimeState::Get();
    return ts.clock ? ts.clock->Now() - ts.clockOrigin : 0.0;
}
}  // namespace

namespace detail {
void SuspendTask(RoutineTask* task, std::coroutine_handle<> resumePoint, RoutineWait wait) {
    RoutineScheduler::Suspend(task, resumePoint, std::move(wait));
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Suspend(RoutineTask* task, std::coroutine_handle<> resumePoint, RoutineWait wait) {
    if (!task) return;
    const TimeState& ts = TimeState::Get();
    task->resumePoint = resumePoint;
    task->waitFrame = ts.frameCount;
    if (wait.kind == RoutineWait::Kind::Seconds) task->deadline = ts.time + wait.seconds;
    if (wait.kind == RoutineWait::Kind::Realtime) task->deadline = RealNow() + wait.seconds;
    task->wait = std::move(wait);
}

RoutineHandle RoutineScheduler::Start(Routine routine, const std::shared_ptr<Behaviour>& owner) {
    if (!routine || routine.done()) return {};
    auto task = std::make_shared<RoutineTask>();
    task->root = std::move(routine);
    task->root.handle_.promise().task = task.get();
    task->resumePoint = task->root.handle_;
    task->owner = owner;
    task->ownerKey = owner.get();
    tasks_.push_back(task);
    resume(task);
    return RoutineHandle(task);
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->finished || task->running || !task->resumePoint) return;
    task->running = true;
    task->wait = RoutineWait{};
    task->resumePoint.resume();
    task->running = false;
    if (task->root.done()) {
        if (auto error = task->root.handle_.promise().exception) Debug::LogException(error);
        finish(*task);
    } else if (task->stopRequested) {
        finish(*task);
    }
}

void RoutineScheduler::finish(RoutineTask& task) {
    if (task.finished) return;
    task.finished = true;
    task.resumePoint = {};
    RoutineWait released = std::move(task.wait);
    task.wait = RoutineWait{};
    // Destroying the frame runs the routine's destructors, which may start or stop routines.
    Routine doomed = std::move(task.root);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto task = handle.task_.lock();
    if (!task || task->finished) return;
    if (task->running) {
        task->stopRequested = true;  // destroyed right after its current step
        return;
    }
    finish(*task);
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        auto task = tasks_[i];
        if (task->ownerKey == owner) Stop(RoutineHandle(task));
    }
}

void RoutineScheduler::StopUnowned() {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        auto task = tasks_[i];
        if (!task->ownerKey) Stop(RoutineHandle(task));
    }
}

void RoutineScheduler::StopAll() {
    // Destructors of stopped frames may start routines; repeat until none is left.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            auto task = tasks_[i];
            if (!task->finished) {
                any = true;
                Stop(RoutineHandle(task));
            }
        }
        if (!any) break;
    }
    compact();
}

int RoutineScheduler::runningCount() const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

bool RoutineScheduler::IsOwnedBy(const RoutineHandle& handle, const Behaviour* owner) {
    auto task = handle.task_.lock();
    return task && owner && task->ownerKey == owner;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) { return handle.IsRunning(); }

bool RoutineScheduler::ready(RoutineTask& task, int frame, double scaledTime, double realTime) {
    if (task.ownerKey) {
        auto owner = task.owner.lock();
        if (!owner || owner->destroyed()) {
            finish(task);
            return false;
        }
    }
    using Kind = RoutineWait::Kind;
    const RoutineWait& wait = task.wait;
    if (wait.kind == Kind::EndOfFrame) return false;
    if (task.waitFrame >= frame) return false;
    try {
        switch (wait.kind) {
            case Kind::None:
            case Kind::NextFrame:
                return true;
            case Kind::Seconds:
            case Kind::Realtime:
                return (wait.kind == Kind::Seconds ? scaledTime : realTime) + kTimeSlack >= task.deadline;
            case Kind::Until:
                return !wait.predicate || wait.predicate();
            case Kind::While:
                return !wait.predicate || !wait.predicate();
            case Kind::Custom:
                return !wait.custom || !wait.custom->keepWaiting();
            case Kind::Other:
                return !wait.other.IsRunning();
            case Kind::EndOfFrame:
                return false;
        }
    } catch (...) {
        Debug::LogException(std::current_exception());
        finish(task);
    }
    return false;
}

namespace {
// A wait on something that finishes once: asking it again within a step changes nothing for
// anything else, so it may be asked as often as a step needs.
bool AwaitsCompletion(const RoutineWait& wait) {
    return wait.kind == RoutineWait::Kind::Other ||
           (wait.kind == RoutineWait::Kind::Custom && wait.custom && wait.custom->completesOnce());
}
}  // namespace

void RoutineScheduler::resumeFinishedWaits() {
    // Bounded: each round resumes at least one routine, and each finished wait ends its routine's.
    for (int round = 0; round < 64; ++round) {
        bool resumed = false;
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            auto task = tasks_[i];
            if (task->finished || task->running || !AwaitsCompletion(task->wait)) continue;
            if (task->ownerKey) {
                auto owner = task->owner.lock();
                if (!owner || owner->destroyed()) {
                    finish(*task);
                    continue;
                }
            }
            const bool done = task->wait.kind == RoutineWait::Kind::Other ? !task->wait.other.IsRunning()
                                                                          : !task->wait.custom->keepWaiting();
            if (!done) continue;
            resume(task);
            resumed = true;
        }
        if (!resumed) return;
    }
}

void RoutineScheduler::RunFrameStep(int frame, double scaledTime, double realTime) {
    resumeFinishedWaits();
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto task = tasks_[i];
        if (task->finished || task->running) continue;
        if (ready(*task, frame, scaledTime, realTime)) resume(task);
    }
    resumeFinishedWaits();
    compact();
}

void RoutineScheduler::RunEndOfFrameStep() {
    std::vector<std::shared_ptr<RoutineTask>> due;
    for (const auto& task : tasks_) {
        if (!task->finished && task->wait.kind == RoutineWait::Kind::EndOfFrame) due.push_back(task);
    }
    for (const auto& task : due) {
        if (task->finished || task->running || task->wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        if (task->ownerKey) {
            auto owner = task->owner.lock();
            if (!owner || owner->destroyed()) {
                finish(*task);
                continue;
            }
        }
        resume(task);
    }
    compact();
}

void RoutineScheduler::compact() {
    std::erase_if(tasks_, [](const auto& t) { return t->finished; });
}

}  // namespace engine
