#pragma once

#include "Network/ServiceError.h"

#include <functional>
#include <type_traits>

namespace zantrel {

// Success, failure and finally actions for one outcome; unset actions are skipped. After the
// success or failure action the finally action runs, also when that action threw; the
// exception then goes on to the caller. ResultCallable<> carries no result value.
template <class T = void>
class ResultCallable {
public:
    using SuccessAction = std::conditional_t<std::is_void_v<T>, std::function<void()>,
                                             std::function<void(const std::conditional_t<std::is_void_v<T>, int, T>&)>>;
    using FailureAction = std::function<void(const ServiceError&)>;
    using FinallyAction = std::function<void()>;

    ResultCallable() = default;
    ResultCallable(SuccessAction onSuccess, FailureAction onFailure = {}, FinallyAction onFinally = {})
        : OnSuccessCallable(std::move(onSuccess)),
          OnFailureCallable(std::move(onFailure)),
          OnFinallyCallable(std::move(onFinally)) {}

    template <class U = T>
    requires(!std::is_void_v<U>) void InvokeSuccess(const U& result) const {
        Run([&] {
            if (OnSuccessCallable) OnSuccessCallable(result);
        });
    }
    template <class U = T>
    requires std::is_void_v<U>
    void InvokeSuccess() const {
        Run([&] {
            if (OnSuccessCallable) OnSuccessCallable();
        });
    }
    void InvokeFailure(const ServiceError& error) const {
        Run([&] {
            if (OnFailureCallable) OnFailureCallable(error);
        });
    }

    SuccessAction OnSuccessCallable;
    FailureAction OnFailureCallable;
    FinallyAction OnFinallyCallable;

private:
    template <class F>
    void Run(F&& action) const {
        try {
            action();
        } catch (...) {
            if (OnFinallyCallable) OnFinallyCallable();
            throw;
        }
        if (OnFinallyCallable) OnFinallyCallable();
    }
};

}  // namespace zantrel
