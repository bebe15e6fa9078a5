#include "NativePlatformKit/Android/AndroidNotificationHelper.h"

#include "NativePlatformKit/MainThreadContext.h"
#include "NotificationCenter/NotificationCenter.h"

namespace zantrel {

AndroidNotificationHelper::AndroidNotificationHelper(std::string interfaceName)
    : interfaceName_(std::move(interfaceName)) {}

void AndroidNotificationHelper::Post(const std::string& identifier) {
    MainThreadContext::Post([identifier] { NotificationCenter::Default().Post(identifier); });
}

void AndroidNotificationHelper::Post(const std::string& identifier, const std::string& rawValue) {
    MainThreadContext::Post(
        [identifier, rawValue] { NotificationCenter::Default().Post(identifier, std::any(rawValue)); });
}

}  // namespace zantrel
