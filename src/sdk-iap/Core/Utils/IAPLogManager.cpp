#include "Utils/IAPLogManager.h"

#include "Format.h"
#include "Network/ServiceError.h"

namespace zantrel {

namespace {

struct Holder {
    std::mutex mutex;
    std::shared_ptr<IAPLogManager> manager;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

long long Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

std::shared_ptr<IAPLogManager> IAPLogManager::Manager() {
    auto& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    if (!holder.manager) holder.manager = std::make_shared<IAPLogManager>();
    return holder.manager;
}

void IAPLogManager::Reset() {
    auto& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    holder.manager.reset();
}

void IAPLogManager::LogCoreError(const ServiceError& error) {
    Error(runtime::Format("{0}, {1}", error.Code(), error.Message()));
}

void IAPLogManager::LogException(const std::exception& e) { Error(e.what()); }

void IAPLogManager::LogTimerStart() {
    std::lock_guard lock(timerMutex_);
    start_ = last_ = std::chrono::steady_clock::now();
}

void IAPLogManager::LogTimer(std::string_view message) {
    long long ms = 0;
    {
        std::lock_guard lock(timerMutex_);
        const auto now = std::chrono::steady_clock::now();
        if (last_) ms = Millis(now - *last_);
        last_ = now;
        if (!start_) start_ = now;
    }
    Info(runtime::Format("{0} - {1}ms", std::string(message), ms));
}

void IAPLogManager::LogTimerEnd(std::string_view message) {
    long long ms = 0;
    {
        std::lock_guard lock(timerMutex_);
        if (start_) ms = Millis(std::chrono::steady_clock::now() - *start_);
        start_.reset();
        last_.reset();
    }
    Info(runtime::Format("{0} - {1}ms", std::string(message), ms));
}

}  // namespace zantrel
