#pragma once

namespace engine {

// Anything a routine can wait on: `co_await instruction` (a reference that outlives the wait, or a
// std::shared_ptr the routine keeps while waiting) resumes the routine once keepWaiting() is
// false. Checked at the co_await (already done: no suspension) and then once per frame in the
// step after Update, on the main thread.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() const = 0;
    // True for something that finishes once and stays finished (a load, a request): a routine
    // waiting on it then goes on in the same frame step in which it is seen finished, before the
    // routines waiting a frame, instead of one frame later.
    virtual bool completesOnce() const { return false; }
};

}  // namespace engine
