/*
 * Moves log lines from the logging threads to the main thread and sorts them there by kind. The
 * subscribed handler only copies a line into a locked inbox; OnUpdate takes the whole queue out
 * and gives each line to HandleLog. The handlers for each kind filter out repeats and pass the
 * rest to PerfAnalyzerKeyEventMessage, and an error may also run the installed screenshot
 * callback. ResetWindow forgets the texts seen so far, while the counts for the report last until
 * OnReStart.
 */
#include "Runtime/Features/PerfAnalyzerLog.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "Application.h"
#include "Debug.h"
#include "Format.h"
#include "Time.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerLog* g_log = nullptr;
bool g_isInit = false;
std::int32_t g_logCount = 0;
std::int32_t g_warningCount = 0;
std::int32_t g_errorCount = 0;

std::function<void()>& ErrorScreenShot() {
    // Allocated once and not destroyed, so it can still be used while other statics are torn down
    // at exit.
    static std::function<void()>& take = *new std::function<void()>;
    return take;
}

std::string WithStack(const std::string& condition, const std::string& stackTrace) {
    return runtime::Format("Condition:{0}  \nStackTrace: {1}", condition, stackTrace);
}

}  // namespace

bool PerfAnalyzerLog::IsInit() { return g_isInit; }
void PerfAnalyzerLog::OnSaveLog(bool isTrue) { PerfAnalyzerStaticSettings::SetSaveLog(isTrue); }
void PerfAnalyzerLog::OnSaveWarning(bool isTrue) { PerfAnalyzerStaticSettings::SetSaveWarning(isTrue); }
void PerfAnalyzerLog::OnLogMsg(const std::string& value) {
    if (g_isInit && PerfAnalyzer::IsDevelopment()) engine::Debug::Log("[" + std::string(LogTag) + "]" + value);
}
std::int32_t PerfAnalyzerLog::LogCount() { return g_logCount; }
std::int32_t PerfAnalyzerLog::WarningCount() { return g_warningCount; }
std::int32_t PerfAnalyzerLog::ErrorCount() { return g_errorCount; }
void PerfAnalyzerLog::SetErrorScreenShot(std::function<void()> takeScreenShot) {
    ErrorScreenShot() = std::move(takeScreenShot);
}

void PerfAnalyzerLog::OnInit() {
    g_isInit = true;
    g_log = this;
    {
        // The inbox opens before the subscription, otherwise the first lines delivered would meet
        // a closed inbox and be dropped.
        std::lock_guard lock(inbox_->lock);
        inbox_->open = true;
    }
    // The closure holds its own reference to the inbox and not this, so a call that is still
    // running after Remove writes to live memory.
    token_ = engine::Application::logMessageReceivedThreaded().Add(
        [inbox = inbox_](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            std::lock_guard lock(inbox->lock);
            // With 20 lines waiting, newer ones are dropped, and they are missing from the counts
            // too, since counting happens in HandleLog.
            if (!inbox->open || inbox->queue.size() >= kMaxQueued) return;
            inbox->queue.push_back({condition, stackTrace, type});
        });
}

void PerfAnalyzerLog::OnReStart() {
    g_logCount = g_warningCount = g_errorCount = 0;
    // A value of -1 means no screenshot yet, so the first error need not wait out the minute.
    errorScreenShotLimitTime_ = -1;
    ResetWindow();
}

void PerfAnalyzerLog::OnClear() {
    g_isInit = false;
    engine::Application::logMessageReceivedThreaded().Remove(token_);
    token_ = 0;
    {
        // Closing comes before OnReStart empties the queue; the other way round, a late handler
        // could fill it again.
        std::lock_guard lock(inbox_->lock);
        inbox_->open = false;
    }
    g_log = nullptr;
    OnReStart();
}

void PerfAnalyzerLog::ResetWindow() {
    saveErrorCount_ = 0;
    saveLogCount_ = 0;
    {
        std::lock_guard lock(inbox_->lock);
        inbox_->queue.clear();
    }
    logData_.clear();
}

void PerfAnalyzerLog::OnUpdate(bool isChangeFrame) {
    // A deque allocates as it is made: none is made on the frames without lines.
    std::optional<std::deque<LogStruct>> lines;
    {
        std::lock_guard lock(inbox_->lock);
        // The swap keeps the lock short and leaves it free while the lines are handled. A handler
        // that logs may be called back on this same thread, and the mutex is not recursive.
        if (!inbox_->queue.empty()) lines.emplace().swap(inbox_->queue);
    }
    if (lines) {
        for (const auto& line : *lines) {
            if (!line.Condition.empty()) HandleLog(line.Condition, line.StackTrace, line.LType);
        }
    }
    if (!isChangeFrame) return;
    const auto index = PerfAnalyzer::FrameIndex();
    const bool high = PerfAnalyzer::ProfilerLevel() == PerfAnalyzer::ProfilerLevelEnum::HighLevel;
    // Index 40 ends a window at both levels, index 42 only at the high one.
    if (high ? index % 2 == 0 : index % 20 == 0) ResetWindow();
}

// The count rises after the handler returns, so lines that a handler refuses still count, but a
// line whose handler throws does not.
void PerfAnalyzerLog::HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    try {
        switch (type) {
            case engine::LogType::Warning:
                WarningHandler(condition, stackTrace);
                ++g_warningCount;
                break;
            case engine::LogType::Log:
                LogHandler(condition);
                ++g_logCount;
                break;
            case engine::LogType::Error:
            case engine::LogType::Assert:
            case engine::LogType::Exception:
                ErrorHandler(condition, stackTrace);
                ++g_errorCount;
                Message_DebugConsole::DebugErrorLog::Send(g_errorCount);
                break;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error handling log: ") + e.what());
    } catch (...) {
        engine::Debug::LogError("Error handling log: unknown");
    }
}

// The three handlers share this set: a plain line with the same text as a warning already seen in
// the window is refused.
bool PerfAnalyzerLog::AddOnce(const std::string& text) { return logData_.insert(text).second; }

void PerfAnalyzerLog::ErrorHandler(const std::string& condition, const std::string& stackTrace) {
    // The test passes while the count is still 10, so a window takes up to eleven distinct errors.
    if (condition.empty() || saveErrorCount_ > LimitCount) return;
    // The stack is part of the text compared, so one message raised from two places gives two
    // events.
    const std::string text = WithStack(condition, stackTrace);
    if (!AddOnce(text)) return;
    ++saveErrorCount_;
    PerfAnalyzerKeyEventMessage::OnSetErrorLog(text);
    if (engine::Application::isEditor()) return;
    const float now = engine::Time::realtimeSinceStartup();
    // After a screenshot at 100 s, an error at 160 s is still held back and one at 161 s is not.
    // The time is noted even when no callback is installed.
    if (errorScreenShotLimitTime_ > 0 && now - errorScreenShotLimitTime_ <= 60.0f) return;
    errorScreenShotLimitTime_ = now;
    if (ErrorScreenShot()) ErrorScreenShot()();
}

void PerfAnalyzerLog::LogHandler(const std::string& condition) {
    if (!PerfAnalyzerStaticSettings::IsSaveLog() || condition.empty() || saveLogCount_ > LimitCount) return;
    if (!AddOnce(condition)) return;
    ++saveLogCount_;
    PerfAnalyzerKeyEventMessage::OnSetLog(condition);
}

void PerfAnalyzerLog::WarningHandler(const std::string& condition, const std::string& stackTrace) {
    if (!PerfAnalyzerStaticSettings::IsSaveWarning() || condition.empty() || g_warningCount > LimitCount) return;
    // Only the condition is compared, although the stack is stored: the same warning from a second
    // place is a repeat.
    if (!AddOnce(condition)) return;
    PerfAnalyzerKeyEventMessage::OnSetWarning(WithStack(condition, stackTrace));
}

}  // namespace zantrel::perfanalyzer
