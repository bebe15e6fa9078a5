#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "LogType.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Signal.h"

namespace zantrel::perfanalyzer {

// Captures the engine's log: counts lines per kind for the report, turns a limited number of
// distinct lines into key events per window (2 periods at the high level, 20 at the low), tells
// the console of each error and asks for a screenshot on errors (at most one a minute). Lines
// may be logged on any thread: they wait in a queue of at most 20; the rest runs on the main thread.
class PerfAnalyzerLog final : public AbsPerfAnalyzerFeature {
public:
    static constexpr const char* LogTag = "[PerfAnalyzer]";
    static constexpr int LimitCount = 10;
    static constexpr std::size_t kMaxQueued = 20;

    struct LogStruct {
        std::string Condition;
        std::string StackTrace;
        engine::LogType LType = engine::LogType::Log;
    };

    static bool IsInit();
    static void OnSaveLog(bool isTrue);
    static void OnSaveWarning(bool isTrue);
    static void OnLogMsg(const std::string& value);
    static std::int32_t LogCount();
    static std::int32_t WarningCount();
    static std::int32_t ErrorCount();
    // What an error's screenshot asks for (the screenshot feature installs it).
    static void SetErrorScreenShot(std::function<void()> takeScreenShot);

    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    // Shared with the handler on the logging thread, which may still run once after the
    // feature unsubscribed.
    struct Inbox {
        std::mutex lock;
        std::deque<LogStruct> queue;
        bool open = false;
    };

    void ErrorHandler(const std::string& condition, const std::string& stackTrace);
    void LogHandler(const std::string& condition);
    void WarningHandler(const std::string& condition, const std::string& stackTrace);
    bool AddOnce(const std::string& text);
    void ResetWindow();

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    engine::Signal<const std::string&, const std::string&, engine::LogType>::Token token_ = 0;
    std::unordered_set<std::string> logData_;
    int saveErrorCount_ = 0;
    int saveLogCount_ = 0;
    float errorScreenShotLimitTime_ = -1;
};

}  // namespace zantrel::perfanalyzer
