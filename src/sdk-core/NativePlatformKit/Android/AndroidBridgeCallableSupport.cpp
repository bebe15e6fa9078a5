#include "NativePlatformKit/Android/AndroidBridgeCallableSupport.h"

#include "Logger/Logger.h"

#include <fmt/format.h>

namespace zantrel {

void AndroidBridgeCallableSupport::LogSuccess() { Logger::Info("AndroidBridgeCallable - Success - "); }

void AndroidBridgeCallableSupport::LogParseError(const std::string& reason) {
    Logger::Error("AndroidBridgeCallable 回调数据解析出错 - " + reason);
}

void AndroidBridgeCallableSupport::LogFailure(std::int32_t code, const std::string& message) {
    Logger::Error(fmt::format("AndroidBridgeCallable - Failure - [code = {}, message = {}]", code, message));
}

void AndroidBridgeCallableSupport::LogSecondAnswer() { Logger::Error("AndroidBridgeCallable - 平台重复回调，已忽略"); }

void AndroidBridgeCallableSupport::Guarded(const std::function<void()>& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        Logger::Error(std::string("AndroidBridgeCallable - 回调执行出错 - ") + e.what());
    } catch (...) {
        Logger::Error("AndroidBridgeCallable - 回调执行出错");
    }
}

}  // namespace zantrel
