#include "NativeBroadcaster.h"

#include "NativeNotificationListener.h"

#include <future>

namespace android {

NativeBroadcaster& NativeBroadcaster::Instance() {
    static NativeBroadcaster broadcaster;
    return broadcaster;
}

NativeBroadcaster::NativeBroadcaster() : looper_("NativeBroadcaster") {}

void NativeBroadcaster::SetListener(std::shared_ptr<NativeNotificationListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<NativeNotificationListener> NativeBroadcaster::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void NativeBroadcaster::Flush() {
    if (looper_.IsCurrent()) return;
    std::promise<void> done;
    auto delivered = done.get_future();
    looper_.Post([&done] { done.set_value(); });
    delivered.wait();
}

void NativeBroadcaster::Broadcast(const std::string& identifier, std::optional<std::string> rawValue) {
    looper_.Post([this, identifier, rawValue = std::move(rawValue)] {
        auto target = listener();
        if (!target) return;
        if (rawValue)
            target->Post(identifier, *rawValue);
        else
            target->Post(identifier);
    });
}

}  // namespace android
