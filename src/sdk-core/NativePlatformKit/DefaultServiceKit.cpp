#include "NativePlatformKit/DefaultServiceKit.h"

#include "Debug.h"
#include "NativePlatformKit/DefaultPlatformInfo.h"

namespace zantrel {

void DefaultServiceKit::LogInfo(const std::string& tag, const std::string& content) {
    engine::Debug::Log(tag + " " + content);
}
void DefaultServiceKit::LogWarning(const std::string& tag, const std::string& content) {
    engine::Debug::LogWarning(tag + " " + content);
}
void DefaultServiceKit::LogError(const std::string& tag, const std::string& content) {
    engine::Debug::LogError(tag + " " + content);
}

std::shared_ptr<IRegisterNativePlatformInfo> DefaultServiceKit::GetNativeInfo() {
    std::lock_guard lock(mutex_);
    if (!info_) info_ = std::make_shared<DefaultPlatformInfo>();
    return info_;
}

}  // namespace zantrel
