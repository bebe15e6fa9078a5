/*
 * Collects log output and key events as coloured text lines and pages them into a reused set of
 * row widgets. Both sources end in SetLogHandler, which appends to the list of one kind and notes
 * that a redraw is due; OnUpdate later redraws the tab captions and the shown page through
 * RenderTitle and ShowState. Line records move between those lists and a pool, so one dropped from
 * a full list can carry a later line. OnInit has to run first, since it creates the pool and finds
 * the widgets, and OnClear drops the subscriptions before it releases either.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Log/LogConsole.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

#include "Application.h"
#include "Content/Template.h"
#include "Format.h"
#include "GameObject.h"
#include "IMGUI/GUIUtility.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnCheck.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Time.h"
#include "Transform.h"
#include "UI/Button.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

namespace {

// The local time of day as "HH:mm:ss". Lines come many a second: the text of the second is kept.
const std::string& LongTime() {
    // The cache is per thread, so it needs no lock, and the returned text stays unchanged until
    // the same thread calls again in another second. The start value -1 differs from the present
    // time, so the first call formats the text.
    thread_local std::time_t shown = -1;
    thread_local std::string text;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (now != shown) {
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[16];
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
        text = buffer;
        shown = now;
    }
    return text;
}

}  // namespace

// Each string is the template key of the member it fills. The rest of the page tests a widget
// pointer before using it, so a new field needs the same test where it is used.
void LogConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "BtnClearLog", context, BtnClearLog);
    ConsoleFields::Component(fields, "BtnPrevPage", context, BtnPrevPage);
    ConsoleFields::Component(fields, "BtnNextPage", context, BtnNextPage);
    ConsoleFields::Component(fields, "BtnCopyStackTrace", context, BtnCopyStackTrace);
    ConsoleFields::Component(fields, "BtnLogCheck", context, BtnLogCheck);
    ConsoleFields::Component(fields, "BtnWarningCheck", context, BtnWarningCheck);
    ConsoleFields::Component(fields, "BtnErrorCheck", context, BtnErrorCheck);
    ConsoleFields::Component(fields, "BtnCustomCheck", context, BtnCustomCheck);
    ConsoleFields::Component(fields, "ListInfoCheckBox", context, ListInfoCheckBox);
    ConsoleFields::Component(fields, "BtnLockCheck", context, BtnLockCheck);
    ConsoleFields::Component(fields, "TxtStackInfo", context, TxtStackInfo);
    ConsoleFields::Component(fields, "TxtPageInfo", context, TxtPageInfo);
}

// --- pool --------------------------------------------------------------------------------------

std::shared_ptr<LogConsole::LogInfo> LogConsole::Pool::Get() {
    // The most recently returned record comes out first, and a new one is made when the pool is
    // empty. A reused record still holds its old text, so the caller must overwrite both strings,
    // as SetLogHandler does.
    std::lock_guard guard(lock_);
    while (!pool_.empty()) {
        auto record = std::move(pool_.back());
        pool_.pop_back();
        if (record) return record;
    }
    return std::make_shared<LogInfo>();
}

// Takes over the caller's reference and ignores null. The strings are not cleared here, which lets
// their buffers be reused by the next line.
void LogConsole::Pool::Recycle(std::shared_ptr<LogInfo> record) {
    if (!record) return;
    std::lock_guard guard(lock_);
    pool_.push_back(std::move(record));
}

void LogConsole::Pool::Clear() {
    std::lock_guard guard(lock_);
    pool_.clear();
}

std::size_t LogConsole::Pool::Count() {
    std::lock_guard guard(lock_);
    return pool_.size();
}

// --- kinds -------------------------------------------------------------------------------------

LogConsole::LogState LogConsole::LogTypeToKey(engine::LogType type) {
    // Assert and the types without a case of their own go to Custom, not Error, and so share a
    // list with the key events.
    switch (type) {
        case engine::LogType::Error:
            return LogState::Error;
        case engine::LogType::Assert:
            return LogState::Custom;
        case engine::LogType::Warning:
            return LogState::Warning;
        case engine::LogType::Log:
            return LogState::Log;
        default:
            return LogState::Custom;
    }
}

// The digits come without the leading #, which SetLogHandler writes itself. Custom and Empty share
// the default green.
const char* LogConsole::GetColor(LogState state) {
    switch (state) {
        case LogState::Log:
            return "FFFFFF";
        case LogState::Warning:
            return "FFCF00";
        case LogState::Error:
            return "FF0000";
        default:
            return "0AFF00";
    }
}

const char* LogConsole::KindName(LogState state) {
    switch (state) {
        case LogState::Log:
            return "Log";
        case LogState::Warning:
            return "Warning";
        case LogState::Error:
            return "Error";
        case LogState::Custom:
            return "Custom";
        case LogState::Empty:
            break;
    }
    return "Empty";
}

// Seconds are scaled to 100-ns ticks: 2.5 s gives 25,000,001. The added 1 cancels out when two
// readings are subtracted.
std::int64_t LogConsole::NowTicks() {
    // Never 0, which marks "nothing pending".
    return static_cast<std::int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1e7) + 1;
}

// --- set-up ------------------------------------------------------------------------------------

LogConsole::~LogConsole() { StopListening(); }

// Without a matching holder this returns before subscribing, and listening_ stays false, so
// StopListening then has nothing to remove.
void LogConsole::OnInit() {
    logInfoPool_ = std::make_shared<Pool>();
    logUI_ = std::dynamic_pointer_cast<LogConsoleUI>(UI);
    if (!logUI_) return;
    ShowState(LogState::Log);
    ShowLockState();
    AddBtnEvent();
    // The row in the template serves only as the pattern for copies, so it is hidden;
    // RenderLogList activates each copy itself.
    if (logUI_->ListInfoCheckBox && logUI_->ListInfoCheckBox->gameObject())
        logUI_->ListInfoCheckBox->gameObject()->SetActive(false);
    // The handler captures this, so it must be removed before the object dies. The token kept here
    // is what StopListening uses for that.
    logToken_ = engine::Application::logMessageReceived().Add(
        [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            OnLogCallbackHandler(condition, stackTrace, type);
        });
    MessageManager::AddListener(Msg::KeyEventData::kId, MessageManager::Listener(this, &LogConsole::KeyEventCallBack));
    listening_ = true;
}

// Runs from both OnClear and the destructor; the flag turns the second call into a no-op. The key
// listener is named by the same object and method that were registered.
void LogConsole::StopListening() {
    if (!listening_) return;
    listening_ = false;
    engine::Application::logMessageReceived().Remove(logToken_);
    MessageManager::RemoveListener(Msg::KeyEventData::kId,
                                   MessageManager::Listener(this, &LogConsole::KeyEventCallBack));
}

// Needs logUI_ to be set, which OnInit has checked before the call.
void LogConsole::AddBtnEvent() {
    if (logUI_->BtnClearLog) {
        logUI_->BtnClearLog->onClick().AddListener([this] {
            for (auto& [kind, list] : logData_) {
                // Moving the records out leaves null pointers in the lists, so the lists must be
                // emptied straight afterwards.
                for (auto& record : list) logInfoPool_->Recycle(std::move(record));
            }
            logData_.clear();
            // Kinds missing from the map count as 0, so the captions can be redrawn right after
            // the clear. ShowState then creates an empty list for Log and shows page 1/1.
            RenderTitle();
            ShowState(LogState::Log);
        });
    }
    if (logUI_->BtnPrevPage) logUI_->BtnPrevPage->onClick().AddListener([this] { ChangePage(currentPage_ - 1); });
    if (logUI_->BtnNextPage) logUI_->BtnNextPage->onClick().AddListener([this] { ChangePage(currentPage_ + 1); });
    if (logUI_->BtnCopyStackTrace) logUI_->BtnCopyStackTrace->onClick().AddListener([this] { OnCopyStackTrace(); });
    const auto bind = [this](const std::shared_ptr<BtnCheck>& check, LogState state) {
        if (check) check->AddClickCallBack([this, state] { ShowState(state); });
    };
    bind(logUI_->BtnCustomCheck, LogState::Custom);
    bind(logUI_->BtnLogCheck, LogState::Log);
    bind(logUI_->BtnErrorCheck, LogState::Error);
    bind(logUI_->BtnWarningCheck, LogState::Warning);
    if (logUI_->BtnLockCheck) logUI_->BtnLockCheck->AddClickCallBack([this] { CheckLockCallback(); });
    RenderTitle();
}

// --- lines -------------------------------------------------------------------------------------

void LogConsole::OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                      engine::LogType type) {
    SetLogHandler(condition, stackTrace, LogTypeToKey(type));
}

void LogConsole::KeyEventCallBack(const IAbsMessageDoc& message) {
    const auto& data = static_cast<const Msg::KeyEventData&>(message);
    SetLogHandler(runtime::Format("[{0}] {1}", data.state, data.title), data.info, LogState::Custom);
}

// Creates an empty list on first use of a kind. Map nodes do not move, so the reference survives
// the insertion of other kinds, but not logData_.clear().
std::vector<std::shared_ptr<LogConsole::LogInfo>>& LogConsole::ListOf(LogState state) {
    return logData_[static_cast<int>(state)];
}

// Stores the line whether or not the page is visible, so the counts go on growing while it is
// hidden. An error reading "Load failed" becomes "<color=#FF0000>[Error] [14:03:07] Load
// failed</color>". Before OnInit and after OnClear there is no pool, and the line is dropped.
void LogConsole::SetLogHandler(const std::string& condition, const std::string& stackTrace, LogState state) {
    if (!logInfoPool_) return;
    auto& list = ListOf(state);
    auto record = logInfoPool_->Get();
    // "<color=#{colour}>[{kind}] [{time}] {condition}</color>", written into the pooled record's
    // own buffer.
    std::string& line = record->condition;
    line.clear();
    line.append("<color=#")
        .append(GetColor(state))
        .append(">[")
        .append(KindName(state))
        .append("] [")
        .append(LongTime())
        .append("] ")
        .append(condition)
        .append("</color>");
    record->stackTrace = stackTrace;
    list.push_back(std::move(record));
    // The new line goes in first: the 100th makes the size 100, the oldest is handed to the pool,
    // and 99 remain. Erasing removes the null slot that the move left at the front.
    if (list.size() >= kMaxLines + 1) {
        logInfoPool_->Recycle(std::move(list.front()));
        list.erase(list.begin());
    }
    // Only the first line after a redraw starts the wait. If each line restarted it, a steady
    // stream would put the redraw off for as long as it lasted.
    if (pendingUpdateTicks_ == 0) pendingUpdateTicks_ = NowTicks();
}

int LogConsole::GetStateCount(LogState state) const {
    const auto it = logData_.find(static_cast<int>(state));
    return it == logData_.end() ? 0 : static_cast<int>(it->second.size());
}

// --- drawing -----------------------------------------------------------------------------------

void LogConsole::OnUpdate() {
    // While the page is hidden the pending mark is kept, so a redraw still follows once it is
    // enabled again. With a line at 1.000 s, an update at 1.050 s has waited 500,000 ticks and
    // returns; one at 1.084 s has waited 840,000 and draws.
    if (pendingUpdateTicks_ == 0 || !isEnabled()) return;
    if (NowTicks() - pendingUpdateTicks_ < LogUpdateDelayTicks) return;
    // Reset before drawing, so that a line logged during the redraw starts a new wait instead of
    // being forgotten.
    pendingUpdateTicks_ = 0;
    RenderTitle();
    ShowState(showState_);
}

void LogConsole::RenderTitle() {
    if (!isEnabled() || !logUI_) return;
    const auto caption = [this](const std::shared_ptr<BtnCheck>& check, const char* format, LogState state) {
        if (check) check->SetInfo(runtime::Format(format, GetStateCount(state)));
    };
    caption(logUI_->BtnLogCheck, "Log [{0}]", LogState::Log);
    caption(logUI_->BtnErrorCheck, "Error [{0}]", LogState::Error);
    caption(logUI_->BtnWarningCheck, "Warning [{0}]", LogState::Warning);
    caption(logUI_->BtnCustomCheck, "Custom [{0}]", LogState::Custom);
}

std::shared_ptr<BtnCheck> LogConsole::GetBtnCheck(LogState state) const {
    if (!logUI_) return nullptr;
    switch (state) {
        case LogState::Log:
            return logUI_->BtnLogCheck;
        case LogState::Warning:
            return logUI_->BtnWarningCheck;
        case LogState::Error:
            return logUI_->BtnErrorCheck;
        case LogState::Custom:
            return logUI_->BtnCustomCheck;
        case LogState::Empty:
            break;
    }
    return nullptr;
}

// Serves both a click on a tab and a plain refresh, which passes the current kind again. The lock
// matters just for the refresh: a change of kind jumps to the newest page even when locked.
void LogConsole::ShowState(LogState state) {
    const LogState previous = showState_;
    showState_ = state;
    const auto check = GetBtnCheck(state);
    if (check) check->SetCheckState(true);
    // The comparison keeps a repeated click on the same tab from unchecking the button that was
    // just checked.
    if (nowShowCheck_ && nowShowCheck_ != check) nowShowCheck_->SetCheckState(false);
    nowShowCheck_ = check;
    auto& list = ListOf(state);
    if (state == previous && isLock_)
        RenderLogList(list);
    else
        JumpToLastPage(list);
}

void LogConsole::JumpToLastPage(const std::vector<std::shared_ptr<LogInfo>>& list) {
    // Rounds up in whole numbers: 17 lines give (17 + 7) / 8 = 3 pages and current page 2, counted
    // from 0. An empty list still has one page.
    totalPages_ = std::max(1, static_cast<int>((list.size() + DisplayCount - 1) / DisplayCount));
    currentPage_ = totalPages_ - 1;
    RenderLogList(list);
}

// Fills the rows for currentPage_ and makes missing rows on demand, so at most DisplayCount copies
// exist and later draws reuse them.
void LogConsole::RenderLogList(const std::vector<std::shared_ptr<LogInfo>>& list) {
    if (!logUI_) return;
    ++renders_;
    // The factor 0.125 is 1/8 and must change together with DisplayCount. It is exact in binary,
    // so ceil does not add a page: 16 lines give 2, and 99 give 13.
    totalPages_ = std::max(1, static_cast<int>(std::ceil(static_cast<double>(list.size()) * 0.125)));
    // The list may have shrunk since the page was chosen, for example after a clear with the lock
    // on.
    if (currentPage_ >= totalPages_) currentPage_ = totalPages_ - 1;
    if (logUI_->TxtPageInfo) logUI_->TxtPageInfo->setText(runtime::Format("{0}/{1}", currentPage_ + 1, totalPages_));
    // The rows are about to show other lines, so the selection is dropped. The detail field is
    // left alone and can still be copied.
    selectedRow_.reset();
    std::size_t filled = 0;
    const auto& rowTemplate = logUI_->ListInfoCheckBox;
    for (int i = 0; i < DisplayCount; ++i) {
        // Page 2, row 3 is entry 2 * 8 + 3 = 19.
        const std::size_t index = static_cast<std::size_t>(currentPage_) * DisplayCount + static_cast<std::size_t>(i);
        if (index >= list.size()) break;
        const auto line = list[index];
        std::shared_ptr<BtnCheck> row;
        if (static_cast<std::size_t>(i) < logInfoList_.size()) {
            row = logInfoList_[static_cast<std::size_t>(i)];
        } else {
            // Rows are appended in order, so a row made here lands at index i. If the template is
            // gone or has no BtnCheck, filling stops with the rows made so far.
            if (!rowTemplate || !engine::IsAlive(rowTemplate->gameObject())) break;
            const auto object = rowTemplate->gameObject();
            const auto copy = engine::Template::Copy(object, object->transform()->parent());
            row = copy ? copy->GetComponent<BtnCheck>() : nullptr;
            if (!row) break;
            copy->transform()->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
            logInfoList_.push_back(row);
        }
        row->gameObject()->SetActive(true);
        row->SetInfo(line->condition);
        row->SetCheckState(false);
        const std::size_t rowIndex = static_cast<std::size_t>(i);
        row->AddClickCallBack([this, rowIndex, line] { SelectLine(rowIndex, line); });
        // Rows step down by 30 units: the first sits at 107 and the eighth at 107 - 210 = -103.
        row->transform()->setLocalPosition(engine::Vector3(0.0f, 107.0f - 30.0f * static_cast<float>(i), 0.0f));
        filled = rowIndex + 1;
    }
    // A short last page leaves rows over from a fuller one; they are hidden, not destroyed.
    for (std::size_t i = filled; i < logInfoList_.size(); ++i)
        if (logInfoList_[i] && logInfoList_[i]->gameObject()) logInfoList_[i]->gameObject()->SetActive(false);
    if (logUI_->BtnPrevPage) logUI_->BtnPrevPage->setInteractable(currentPage_ > 0);
    if (logUI_->BtnNextPage) logUI_->BtnNextPage->setInteractable(currentPage_ < totalPages_ - 1);
}

// The row goes by index into logInfoList_, while the text comes from the record captured when the
// row was drawn. It includes the colour tags and the time.
void LogConsole::SelectLine(std::size_t row, const std::shared_ptr<LogInfo>& line) {
    if (row >= logInfoList_.size()) return;
    if (logUI_ && logUI_->TxtStackInfo)
        logUI_->TxtStackInfo->setText(runtime::Format("{0}\n{1}", line->condition, line->stackTrace));
    const auto& clicked = logInfoList_[row];
    if (selectedRow_ && selectedRow_ != clicked) selectedRow_->SetCheckState(false);
    clicked->SetCheckState(true);
    selectedRow_ = clicked;
}

// A page chosen by hand lasts until the next refresh unless the lock is on, because ShowState
// otherwise jumps back to the last page.
void LogConsole::ChangePage(int newPage) {
    if (newPage < 0 || newPage > totalPages_ - 1) return;
    currentPage_ = newPage;
    const auto it = logData_.find(static_cast<int>(showState_));
    if (it != logData_.end()) RenderLogList(it->second);
}

void LogConsole::OnCopyStackTrace() {
    if (!logUI_ || !logUI_->TxtStackInfo) return;
    const std::string& text = logUI_->TxtStackInfo->text();
    if (!text.empty()) engine::GUIUtility::setSystemCopyBuffer(text);
}

// Unlocking does not move the page at once; the jump to the newest lines comes with the next
// refresh.
void LogConsole::CheckLockCallback() {
    isLock_ = !isLock_;
    ShowLockState();
}

void LogConsole::ShowLockState() {
    if (logUI_ && logUI_->BtnLockCheck) logUI_->BtnLockCheck->SetCheckState(isLock_);
}

void LogConsole::OnEnabled(bool isTrue) {
    // Captions are not redrawn while the page is disabled, so both they and the rows are brought
    // up to date on enabling.
    if (!isTrue) return;
    RenderTitle();
    ShowState(showState_);
}

void LogConsole::OnClear() {
    // Comes first so that no new line arrives while the lists and the pool are being taken down.
    StopListening();
    if (logUI_) {
        for (const auto& check :
             {logUI_->BtnLogCheck, logUI_->BtnWarningCheck, logUI_->BtnErrorCheck, logUI_->BtnCustomCheck})
            if (check) check->Clear();
    }
    logUI_.reset();
    logData_.clear();
    nowShowCheck_.reset();
    selectedRow_.reset();
    if (logInfoPool_) logInfoPool_->Clear();
    logInfoPool_.reset();
}

}  // namespace zantrel::perfanalyzer
