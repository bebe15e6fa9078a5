#include "NativePlatformKit/Android/AndroidServiceKit.h"

#include "Debug.h"
#include "Logger/Logger.h"
#include "NativeClassFactory.h"
#include "NativeLogBridge.h"
#include "NativePlatformKit/Android/AndroidNotificationHelper.h"
#include "NativePlatformKit/Android/AndroidPlatformInfo.h"
#include "NativeSdkWrapper.h"

namespace zantrel {

AndroidServiceKit::AndroidServiceKit()
    : LogService(android::NativeClassFactory::Instance().Create<android::NativeLogBridge>(
          android::NativeLogBridge::kClassName)),
      BasicService(android::NativeClassFactory::Instance().Create<android::NativeSdkWrapper>(
          android::NativeSdkWrapper::kClassName)),
      NotificationHelper(std::make_shared<AndroidNotificationHelper>("NativeNotificationListener")) {
    // No core logging in here: the kit is being made under the kit's lock.
    if (!BasicService) return;
    try {
        BasicService->SetupNotification(NotificationHelper);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[ TolvaCore ] SetupNotification - ") + e.what());
    }
}

void AndroidServiceKit::EnableLog(bool enable) {
    if (LogService) LogService->EnableLog(enable);
}

void AndroidServiceKit::LogInfo(const std::string& tag, const std::string& content) {
    if (LogService)
        LogService->LogInfo(tag, content);
    else
        engine::Debug::Log(tag + " " + content);
}

void AndroidServiceKit::LogWarning(const std::string& tag, const std::string& content) {
    if (LogService)
        LogService->LogWarning(tag, content);
    else
        engine::Debug::LogWarning(tag + " " + content);
}

void AndroidServiceKit::LogError(const std::string& tag, const std::string& content) {
    if (LogService)
        LogService->LogError(tag, content);
    else
        engine::Debug::LogError(tag + " " + content);
}

std::shared_ptr<IRegisterNativePlatformInfo> AndroidServiceKit::GetNativeInfo() {
    std::lock_guard lock(mutex_);
    if (!nativeInfo_) nativeInfo_ = std::make_shared<AndroidPlatformInfo>();
    return nativeInfo_;
}

void AndroidServiceKit::StorageSet(const std::string& key, const std::string& value) {
    if (!BasicService) return IPlatformServiceKit::StorageSet(key, value);
    BasicService->StorageSet(key, value);
}

std::optional<std::string> AndroidServiceKit::StorageGet(const std::string& key,
                                                         std::optional<std::string> defaultValue) {
    if (!BasicService) return IPlatformServiceKit::StorageGet(key, std::move(defaultValue));
    try {
        return BasicService->StorageGet(key);
    } catch (const std::exception& e) {
        Logger::Error(std::string("StorageGet - ") + e.what());
        return defaultValue;
    }
}

bool AndroidServiceKit::StorageHasKey(const std::string& key) {
    if (!BasicService) return IPlatformServiceKit::StorageHasKey(key);
    try {
        return BasicService->StorageHasKey(key);
    } catch (const std::exception& e) {
        Logger::Error(std::string("StorageHasKey - ") + e.what());
        return false;
    }
}

void AndroidServiceKit::StorageDeleteKey(const std::string& key) {
    if (!BasicService) return IPlatformServiceKit::StorageDeleteKey(key);
    try {
        BasicService->StorageDeleteKey(key);
    } catch (const std::exception& e) {
        Logger::Error(std::string("StorageDeleteKey - ") + e.what());
    }
}

}  // namespace zantrel
