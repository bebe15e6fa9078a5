#pragma once

#include "CustomYieldInstruction.h"

#include <functional>
#include <vector>

namespace engine {

// A load or instantiation that finishes on a later frame. A routine can co_await it (held by
// std::shared_ptr); callbacks added with OnCompleted run once, on the main thread, when it is
// done (at once when it already is). A throwing callback is logged and the others still run.
class AsyncOperation : public CustomYieldInstruction {
public:
    using Callback = std::function<void(AsyncOperation&)>;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    bool keepWaiting() const override { return !done_; }
    bool completesOnce() const override { return true; }

    void OnCompleted(Callback callback);

protected:
    // Marks the operation done and runs the callbacks.
    void Complete();

private:
    bool done_ = false;
    std::vector<Callback> callbacks_;
};

}  // namespace engine
