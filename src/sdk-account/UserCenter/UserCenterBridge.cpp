/*
 * Opens the user centre through a bridge chosen by whether the platform has the account wrapper
 * class. The choice is made at the first Instance call and kept in one slot until SetInstance
 * replaces it. The Android bridge keeps one handler for all its openings and gives it the observer
 * before the page is asked to open.
 */
#include "UserCenter/UserCenterBridge.h"

#include "Account/UI/LoginUI.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativeAccountWrapper.h"
#include "NativeClassFactory.h"
#include "UserCenter/AndroidUserCenterHandlerImpl.h"
#include "UserCenter/UserCenterLogger.h"

namespace zantrel::UserCenter {

AndroidBridge::AndroidBridge()
    : _AndroidObject(android::NativeClassFactory::Instance().Create<android::NativeAccountWrapper>(
          android::NativeAccountWrapper::kClassName)),
      _AndroidUserCenterHandlerImpl(std::make_shared<AndroidUserCenterHandlerImpl>()) {}

void AndroidBridge::OpenUserCenter(std::shared_ptr<UserCenterObserver> observer) {
    if (!ModuleRegister::Service().SetupDone()) {
        UserCenterLogger::Error("SDK 尚未初始化完成，请检查");
        return;
    }
    // Replaces the observer of the opening before, and must come first so that the open message
    // finds the new one.
    _AndroidUserCenterHandlerImpl->SetObserver(std::move(observer));
    // The kit asks its getters from its own thread: their answers are taken here first.
    _AndroidUserCenterHandlerImpl->RefreshSnapshot();
    try {
        // Thrown so that a missing wrapper ends in the same log line as a standard exception from
        // the kit; neither reaches the caller.
        if (!_AndroidObject) throw std::runtime_error("NativeAccountWrapper 不可用");
        _AndroidObject->OpenUserCenter(_AndroidUserCenterHandlerImpl);
    } catch (const std::exception& e) {
        UserCenterLogger::Error(std::string("Android 端个人中心处理模块异常，请检查: ") + e.what());
    }
}

void DefaultBridge::OpenUserCenter(std::shared_ptr<UserCenterObserver>) {
    ToastUI().Normal("当前平台暂不支持个人中心功能", 1.0f);
    UserCenterLogger::Warning("OpenUserCenter not implemented in DefaultBridge");
}

namespace {
std::shared_ptr<INativeBridgeService>& Slot() {
    static std::shared_ptr<INativeBridgeService> bridge;
    return bridge;
}
}  // namespace

std::shared_ptr<INativeBridgeService> NativeBridge::Instance() {
    auto& slot = Slot();
    if (!slot) {
        if (android::NativeClassFactory::Instance().Has(android::NativeAccountWrapper::kClassName))
            slot = std::make_shared<AndroidBridge>();
        else
            slot = std::make_shared<DefaultBridge>();
    }
    return slot;
}

void NativeBridge::SetInstance(std::shared_ptr<INativeBridgeService> bridge) { Slot() = std::move(bridge); }

}  // namespace zantrel::UserCenter
