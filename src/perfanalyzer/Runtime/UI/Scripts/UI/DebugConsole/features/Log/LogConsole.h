#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LogType.h"
#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"
#include "Signal.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

class BtnCheck;

// The log page's holder. Template fields: BtnClearLog, BtnPrevPage, BtnNextPage, BtnCopyStackTrace,
// BtnLogCheck, BtnWarningCheck, BtnErrorCheck, BtnCustomCheck, ListInfoCheckBox, BtnLockCheck,
// TxtStackInfo, TxtPageInfo.
class LogConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<engine::Button> BtnClearLog;
    std::shared_ptr<engine::Button> BtnPrevPage;
    std::shared_ptr<engine::Button> BtnNextPage;
    std::shared_ptr<engine::Button> BtnCopyStackTrace;
    std::shared_ptr<BtnCheck> BtnLogCheck;
    std::shared_ptr<BtnCheck> BtnWarningCheck;
    std::shared_ptr<BtnCheck> BtnErrorCheck;
    std::shared_ptr<BtnCheck> BtnCustomCheck;
    std::shared_ptr<BtnCheck> ListInfoCheckBox;
    std::shared_ptr<BtnCheck> BtnLockCheck;
    std::shared_ptr<engine::Text> TxtStackInfo;
    std::shared_ptr<engine::Text> TxtPageInfo;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The log page: what the application logs and the analyzer's key events, in four kinds of at most
// 99 lines each, eight lines per page, with a detail field for the selected line. Redraws are
// coalesced to one per 83 ms while lines keep arriving; the lock keeps the shown page in place.
class LogConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "LogConsole";
    static constexpr int DisplayCount = 8;
    static constexpr std::int64_t LogUpdateDelayTicks = 830000;  // 100-ns ticks: 83 ms
    static constexpr std::size_t kMaxLines = 99;

    enum class LogState { Empty = 0, Log = 1, Warning = 2, Error = 3, Custom = 4 };

    struct LogInfo {
        std::string condition;
        std::string stackTrace;
    };
    class Pool {
    public:
        std::shared_ptr<LogInfo> Get();
        void Recycle(std::shared_ptr<LogInfo> record);
        void Clear();
        std::size_t Count();

    private:
        std::mutex lock_;
        std::vector<std::shared_ptr<LogInfo>> pool_;
    };

    ~LogConsole() override;

    static LogState LogTypeToKey(engine::LogType type);
    static const char* GetColor(LogState state);
    static const char* KindName(LogState state);
    // The clock the redraw wait is measured on, in 100-ns ticks (the engine's real time).
    static std::int64_t NowTicks();

    void SetLogHandler(const std::string& condition, const std::string& stackTrace, LogState state);
    void ShowState(LogState state);
    void ChangePage(int newPage);
    void OnCopyStackTrace();
    void CheckLockCallback();

    bool IsLock() const { return isLock_; }
    int currentPage() const { return currentPage_; }
    int totalPages() const { return totalPages_; }
    LogState showState() const { return showState_; }
    int GetStateCount(LogState state) const;
    const std::vector<std::shared_ptr<BtnCheck>>& logInfoList() const { return logInfoList_; }
    int renders() const { return renders_; }

protected:
    void OnInit() override;
    void OnClear() override;
    void OnUpdate() override;
    void OnEnabled(bool isTrue) override;

private:
    void AddBtnEvent();
    void KeyEventCallBack(const IAbsMessageDoc& message);
    void OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void ShowLockState();
    void JumpToLastPage(const std::vector<std::shared_ptr<LogInfo>>& list);
    void RenderLogList(const std::vector<std::shared_ptr<LogInfo>>& list);
    void RenderTitle();
    std::shared_ptr<BtnCheck> GetBtnCheck(LogState state) const;
    std::vector<std::shared_ptr<LogInfo>>& ListOf(LogState state);
    void SelectLine(std::size_t row, const std::shared_ptr<LogInfo>& line);
    void StopListening();

    bool isLock_ = false;
    int currentPage_ = 0;
    int totalPages_ = 1;
    std::int64_t pendingUpdateTicks_ = 0;
    std::map<int, std::vector<std::shared_ptr<LogInfo>>> logData_;
    std::vector<std::shared_ptr<BtnCheck>> logInfoList_;
    std::shared_ptr<LogConsoleUI> logUI_;
    LogState showState_ = LogState::Empty;
    std::shared_ptr<Pool> logInfoPool_;
    std::shared_ptr<BtnCheck> nowShowCheck_;
    std::shared_ptr<BtnCheck> selectedRow_;
    engine::Signal<const std::string&, const std::string&, engine::LogType>::Token logToken_ = 0;
    bool listening_ = false;
    int renders_ = 0;
};

}  // namespace zantrel::perfanalyzer
