#pragma once

#include "NativeCallback.h"
#include "NativePlatformKit/Android/AndroidBridgeCallableSupport.h"
#include "NativePlatformKit/Android/AndroidVoid.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "Network/JsonPayload.h"
#include "Network/ResultCallable.h"
#include "Network/ServiceError.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace zantrel {

// The callback proxy handed to a platform call; AndroidBridgeCallable<> carries no result.
// The platform answers on a thread of its own; every caller changes main-thread state in its
// actions, so the answer is handed to the engine's main thread and the actions run there in a
// later frame. A success payload is read as JSON into T: one that does not read (or an empty
// one where T needs a value) becomes failure -1 with the reading error. After success or
// failure the finally action runs once. What the caller's actions throw is logged, never
// reported as a second outcome. Only the platform's first answer counts.
template <class T = void>
class AndroidBridgeCallable final : public android::NativeCallback {
    using Value = std::conditional_t<std::is_void_v<T>, AndroidVoid, T>;

public:
    using SuccessAction = typename ResultCallable<T>::SuccessAction;
    using FailureAction = std::function<void(const ServiceError&)>;
    using FinallyAction = std::function<void()>;

    AndroidBridgeCallable() = default;
    explicit AndroidBridgeCallable(const ResultCallable<T>& callable)
        : OnSuccessCallable(callable.OnSuccessCallable),
          OnFailureCallable(callable.OnFailureCallable),
          OnFinallyCallable(callable.OnFinallyCallable) {}

    void InvokeSuccessHandler(const std::string& json) override {
        if (!Claim()) return;
        MainThreadContext::Post(
            [success = OnSuccessCallable, failure = OnFailureCallable, finish = OnFinallyCallable, json] {
                AndroidBridgeCallableSupport::LogSuccess();
                std::function<void()> deliver;
                try {
                    auto value = std::make_shared<Value>(ReadJsonPayload<Value>(json));
                    deliver = [success, value] {
                        if (!success) return;
                        if constexpr (std::is_void_v<T>)
                            success();
                        else
                            success(*value);
                    };
                } catch (const std::exception& e) {
                    AndroidBridgeCallableSupport::LogParseError(e.what());
                    const ServiceError error(-1, e.what());
                    AndroidBridgeCallableSupport::Guarded([&] {
                        if (failure) failure(error);
                    });
                    AndroidBridgeCallableSupport::Guarded(finish);
                    return;
                }
                AndroidBridgeCallableSupport::Guarded(deliver);
                AndroidBridgeCallableSupport::Guarded(finish);
            });
    }

    void InvokeFailureHandler(std::int32_t code, const std::string& message) override {
        if (!Claim()) return;
        MainThreadContext::Post([failure = OnFailureCallable, finish = OnFinallyCallable, code, message] {
            AndroidBridgeCallableSupport::LogFailure(code, message);
            const ServiceError error(code, message);
            AndroidBridgeCallableSupport::Guarded([&] {
                if (failure) failure(error);
            });
            AndroidBridgeCallableSupport::Guarded(finish);
        });
    }

    SuccessAction OnSuccessCallable;
    FailureAction OnFailureCallable;
    FinallyAction OnFinallyCallable;

private:
    bool Claim() {
        if (!answered_.exchange(true)) return true;
        AndroidBridgeCallableSupport::LogSecondAnswer();
        return false;
    }

    std::atomic<bool> answered_{false};
};

}  // namespace zantrel
