#pragma once

#include "NativeLooper.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace android {

class NativeNotificationListener;

// The platform side of the notification path: NativeSdkWrapper.SetupNotification hands it the
// system's listener, and platform classes (pay library, compliance, user centre) broadcast
// through it. Posts reach the listener in order on the broadcaster's own thread; a post with
// no listener set is dropped. Thread-safe.
class NativeBroadcaster {
public:
    static NativeBroadcaster& Instance();

    void SetListener(std::shared_ptr<NativeNotificationListener> listener);
    std::shared_ptr<NativeNotificationListener> listener() const;

    void Broadcast(const std::string& identifier, std::optional<std::string> rawValue = std::nullopt);
    // Returns once everything broadcast so far has reached the listener (not from its own thread).
    void Flush();

private:
    NativeBroadcaster();

    mutable std::mutex mutex_;
    std::shared_ptr<NativeNotificationListener> listener_;
    NativeLooper looper_;
};

}  // namespace android
