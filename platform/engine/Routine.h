#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "CustomYieldInstruction.h"
#include "EndOfFrame.h"
#include "NextFrame.h"
#include "RoutineHandle.h"
#include "WaitForSeconds.h"
#include "WaitForSecondsRealtime.h"
#include "WaitUntil.h"
#include "WaitWhile.h"

namespace engine {

class RoutineTask;

// Return type of a routine (a C++20 coroutine run by the frame loop):
//
//     Routine Blink(std::shared_ptr<Widget> w) {       // take parameters by value
//         while (true) { w->Toggle(); co_await WaitForSeconds(0.5f); }
//     }
//     handle = behaviour->StartRoutine(Blink(widget));
//
// A routine may co_await: NextFrame, EndOfFrame, WaitForSeconds, WaitForSecondsRealtime,
// WaitUntil, WaitWhile, a CustomYieldInstruction (reference or std::shared_ptr), a RoutineHandle
// (until that routine ends) or another Routine (runs nested, to completion, as part of this one;
// its exception propagates to the awaiting routine). Nothing else can be awaited, so a routine
// always resumes on the main thread inside the frame loop.
// A Routine that is never started is simply destroyed with its frame. Beware of lambdas with
// captures: the coroutine frame refers to the lambda object, which must outlive the routine.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    bool done() const noexcept { return !handle_ || handle_.done(); }

private:
    friend class RoutineScheduler;
    friend struct RoutineChildAwaiter;
    explicit Routine(Handle handle) noexcept : handle_(handle) {}
    void reset() noexcept {
        if (handle_) std::exchange(handle_, {}).destroy();
    }
    Handle handle_;
};

// What a suspended routine waits for; filled by the awaiters below, read by the scheduler.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, Realtime, Until, While, Custom, Other, EndOfFrame };
    Kind kind = Kind::None;
    double seconds = 0.0;  // Seconds/Realtime: the duration; the scheduler turns it into a deadline
    std::function<bool()> predicate;
    const CustomYieldInstruction* custom = nullptr;
    std::shared_ptr<const CustomYieldInstruction> customOwned;
    RoutineHandle other;
};

namespace detail {
// Parks `task` until `wait` is over; then `resumePoint` is resumed (defined by the scheduler).
void SuspendTask(RoutineTask* task, std::coroutine_handle<> resumePoint, RoutineWait wait);
}  // namespace detail

struct RoutineYieldAwaiter {
    RoutineWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct RoutineChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.done(); }
    std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept;
    void await_resume();
};

struct RoutineFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct Routine::promise_type {
    RoutineTask* task = nullptr;           // the started routine this frame runs for
    std::coroutine_handle<> continuation;  // the awaiting routine, when nested
    std::exception_ptr exception;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    RoutineFinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    RoutineYieldAwaiter await_transform(NextFrame) const { return {{RoutineWait::Kind::NextFrame}}; }
    RoutineYieldAwaiter await_transform(EndOfFrame) const { return {{RoutineWait::Kind::EndOfFrame}}; }
    RoutineYieldAwaiter await_transform(WaitForSeconds w) const {
        RoutineWait wait{RoutineWait::Kind::Seconds};
        wait.seconds = w.seconds;
        return {std::move(wait)};
    }
    RoutineYieldAwaiter await_transform(WaitForSecondsRealtime w) const {
        RoutineWait wait{RoutineWait::Kind::Realtime};
        wait.seconds = w.seconds;
        return {std::move(wait)};
    }
    RoutineYieldAwaiter await_transform(WaitUntil w) const {
        bool ready = !w.predicate || w.predicate();
        RoutineWait wait{RoutineWait::Kind::Until};
        wait.predicate = std::move(w.predicate);
        return {std::move(wait), ready};
    }
    RoutineYieldAwaiter await_transform(WaitWhile w) const {
        bool ready = !w.predicate || !w.predicate();
        RoutineWait wait{RoutineWait::Kind::While};
        wait.predicate = std::move(w.predicate);
        return {std::move(wait), ready};
    }
    RoutineYieldAwaiter await_transform(const CustomYieldInstruction& instruction) const {
        RoutineWait wait{RoutineWait::Kind::Custom};
        wait.custom = &instruction;
        return {std::move(wait), !instruction.keepWaiting()};
    }
    template <class T>
    requires std::is_base_of_v<CustomYieldInstruction, T> RoutineYieldAwaiter
    await_transform(std::shared_ptr<T> instruction)
    const {
        bool ready = !instruction || !instruction->keepWaiting();
        RoutineWait wait{RoutineWait::Kind::Custom};
        wait.custom = instruction.get();
        wait.customOwned = std::move(instruction);
        return {std::move(wait), ready};
    }
    RoutineYieldAwaiter await_transform(const RoutineHandle& other) const {
        RoutineWait wait{RoutineWait::Kind::Other};
        wait.other = other;
        return {std::move(wait), !other.IsRunning()};
    }
    RoutineChildAwaiter await_transform(Routine&& child) const { return {std::move(child)}; }
};

inline void RoutineYieldAwaiter::await_suspend(Routine::Handle h) {
    detail::SuspendTask(h.promise().task, h, std::move(wait));
}

inline std::coroutine_handle<> RoutineChildAwaiter::await_suspend(Routine::Handle parent) noexcept {
    auto& promise = child.handle_.promise();
    promise.task = parent.promise().task;
    promise.continuation = parent;
    return child.handle_;
}

inline void RoutineChildAwaiter::await_resume() {
    if (child.handle_ && child.handle_.promise().exception) {
        std::rethrow_exception(child.handle_.promise().exception);
    }
}

inline std::coroutine_handle<> RoutineFinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

}  // namespace engine
