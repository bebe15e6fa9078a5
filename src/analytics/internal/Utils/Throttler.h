#pragma once

#include <functional>
#include <memory>

#include "RoutineHandle.h"

namespace zantrel::tolvadb {

// A leading-edge throttle: the first Call goes through and starts a wait of throttleDuration
// seconds of scaled game time (on TolvaDBThrottler's host); when it ends, action runs and the
// throttle opens again. Calls in between do nothing. While the time scale is 0 the wait does not
// end. A wait lost with its host is given up by Recover. Main thread.
class Throttler : public std::enable_shared_from_this<Throttler> {
public:
    static std::shared_ptr<Throttler> Create(float duration, std::function<void()> callbackAction);

    void Call();
    // A wait that ended without finishing (its host was destroyed) would keep the throttle shut
    // for good: this runs the action and opens it. Nothing while a wait runs.
    void Recover();

    float throttleDuration = 0.25f;
    std::function<void()> action;
    bool isThrottled = false;

private:
    engine::RoutineHandle wait_;
};

}  // namespace zantrel::tolvadb
