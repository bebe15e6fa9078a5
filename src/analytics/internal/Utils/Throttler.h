#pragma once

#include <functional>
#include <memory>

namespace zantrel::tolvadb {

// A leading-edge throttle: the first Call goes through and starts a wait of throttleDuration
// seconds of scaled game time (on TolvaDBThrottler's host); when it ends, action runs and the
// throttle opens again. Calls in between do nothing. While the time scale is 0 the wait does not
// end. Main thread.
class Throttler : public std::enable_shared_from_this<Throttler> {
public:
    static std::shared_ptr<Throttler> Create(float duration, std::function<void()> callbackAction);

    void Call();

    float throttleDuration = 0.25f;
    std::function<void()> action;
    bool isThrottled = false;
};

}  // namespace zantrel::tolvadb
