#pragma once

#include "Logger/TolvaLogAbstract.h"

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zantrel {

class ServiceError;

// The payment module's log manager, tag "[ TolvaIAP ]", with timer lines
// ("{0} - {1}ms": since the last timer line, or in total at the end).
class IAPLogManager final : public TolvaLogAbstract {
public:
    static std::shared_ptr<IAPLogManager> Manager();
    static void Reset();

    IAPLogManager() = default;
    std::string TagName() const override { return "[ TolvaIAP ]"; }

    void Log(std::string_view message) { Info(message); }
    void LogWarning(std::string_view message) { Warning(message); }
    void LogError(std::string_view message) { Error(message); }
    void LogCoreError(const ServiceError& error);
    void LogException(const std::exception& e);

    void LogTimerStart();
    void LogTimer(std::string_view message);
    void LogTimerEnd(std::string_view message);

private:
    std::mutex timerMutex_;
    std::optional<std::chrono::steady_clock::time_point> start_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace zantrel
