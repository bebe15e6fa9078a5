#pragma once

#include "UserCenter/UserCenterObserver.h"

#include <memory>

namespace android {
class NativeAccountWrapper;
}

namespace zantrel {

class AndroidUserCenterHandlerImpl;

namespace UserCenter {

// The user centre's platform side (not the account module's bridge).
class INativeBridgeService {
public:
    virtual ~INativeBridgeService() = default;
    virtual void OpenUserCenter(std::shared_ptr<UserCenterObserver> observer) = 0;
};

// Android: the kit's account wrapper shows the page and calls the handler proxy. Main thread.
class AndroidBridge final : public INativeBridgeService {
public:
    AndroidBridge();
    void OpenUserCenter(std::shared_ptr<UserCenterObserver> observer) override;

    std::shared_ptr<android::NativeAccountWrapper> _AndroidObject;
    std::shared_ptr<AndroidUserCenterHandlerImpl> _AndroidUserCenterHandlerImpl;
};

// Platforms without the page: a toast and a warning.
class DefaultBridge final : public INativeBridgeService {
public:
    void OpenUserCenter(std::shared_ptr<UserCenterObserver> observer) override;
};

// The process-wide bridge, made on first use: the Android bridge when the platform has the account
// wrapper class, else the default one.
class NativeBridge {
public:
    static std::shared_ptr<INativeBridgeService> Instance();
    // Puts in a bridge (tests); none makes the next Instance() choose again.
    static void SetInstance(std::shared_ptr<INativeBridgeService> bridge);
};

}  // namespace UserCenter
}  // namespace zantrel
