#pragma once

#include "Error/TolvaIAPError.h"
#include "Network/ResultCallable.h"
#include "Timers/TimerService.h"
#include "Utils/IAPLogManager.h"

#include <memory>
#include <string>

namespace zantrel {

// Bounds an answer of the pay library: when none came within the limit, the failure action
// runs with -1001; an answer after that is logged and dropped. Main thread (needs a running
// Player for its timer).
template <class T>
ResultCallable<T> WithTimeLimit(ResultCallable<T> inner, double seconds, std::string what) {
    struct Shared {
        bool done = false;
        std::shared_ptr<engine::Timer> timer;
    };
    auto shared = std::make_shared<Shared>();
    auto finish = [shared] {
        shared->done = true;
        if (shared->timer) shared->timer->Cancel();
        shared->timer.reset();
    };
    shared->timer = engine::TimerService::Register(
        seconds,
        [shared, inner, what] {
            if (shared->done) return;
            shared->done = true;
            shared->timer.reset();
            IAPLogManager::Manager()->LogWarning(what + " 超时未应答");
            inner.InvokeFailure(TolvaIAPError::TimedOut());
        },
        false, true);
    ResultCallable<T> bounded;
    bounded.OnSuccessCallable = [shared, inner, finish, what](const auto&... value) {
        if (shared->done) {
            IAPLogManager::Manager()->LogWarning(what + " 超时后才应答，已忽略");
            return;
        }
        finish();
        inner.InvokeSuccess(value...);
    };
    bounded.OnFailureCallable = [shared, inner, finish, what](const ServiceError& error) {
        if (shared->done) {
            IAPLogManager::Manager()->LogWarning(what + " 超时后才应答，已忽略");
            return;
        }
        finish();
        inner.InvokeFailure(error);
    };
    return bounded;
}

}  // namespace zantrel
