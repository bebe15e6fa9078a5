/*
 * Shows the profiler's own cost as text and lets a button switch the profiler level. The level
 * travels in a loop: the button or the stored preference sends SetProfilerLevel, and only the
 * ProfilerLevelChange message coming back updates nowLevel_, the label and the preference. The
 * page thus shows the level that was reported, not the one requested.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Self/SelfConsole.h"

#include "Format.h"
#include "PlayerPrefs.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

void SelfConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "BtnProfilerLevel", context, BtnProfilerLevel);
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Component(fields, "TxtLevel", context, TxtLevel);
}

SelfConsole::~SelfConsole() { StopListening(); }

void SelfConsole::OnInit() {
    selfUI_ = std::dynamic_pointer_cast<SelfConsoleUI>(UI);
    MessageManager::AddListener(Msg::SelfLog::kId, MessageManager::Listener(this, &SelfConsole::GUILogCallBack));
    MessageManager::AddListener(Msg::ProfilerLevelChange::kId,
                                MessageManager::Listener(this, &SelfConsole::ProfilerLevelChangeCallBack));
    listening_ = true;
    AddBtnEvent();
    // Comes after the listeners are registered, so a level change announced in reply to this
    // request reaches the page.
    GetLocalProfilerLevel();
}

void SelfConsole::StopListening() {
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::SelfLog::kId, MessageManager::Listener(this, &SelfConsole::GUILogCallBack));
    MessageManager::RemoveListener(Msg::ProfilerLevelChange::kId,
                                   MessageManager::Listener(this, &SelfConsole::ProfilerLevelChangeCallBack));
}

void SelfConsole::AddBtnEvent() {
    // The level is read at the moment of the click. Level 0 asks for 1, and any other value, 2 for
    // instance, asks for 0.
    if (selfUI_ && selfUI_->BtnProfilerLevel)
        selfUI_->BtnProfilerLevel->AddOnClick([this] { Msg::SetProfilerLevel::Send(nowLevel_ == 0 ? 1 : 0); });
}

void SelfConsole::GetLocalProfilerLevel() {
    // Without a stored level no request is sent, and nowLevel_ keeps its initial value until a
    // change is announced.
    if (engine::PlayerPrefs::HasKey(key)) Msg::SetProfilerLevel::Send(engine::PlayerPrefs::GetInt(key));
}

void SelfConsole::ProfilerLevelChangeCallBack(const IAbsMessageDoc& message) {
    RenderLevelTxtCallBack(static_cast<const Msg::ProfilerLevelChange&>(message).level);
}

void SelfConsole::RenderLevelTxtCallBack(int level) {
    nowLevel_ = level;
    if (selfUI_ && selfUI_->TxtLevel) selfUI_->TxtLevel->setText(level != 0 ? "HIGHT" : "LOW");
    // Saves every announced level, whoever asked for it, so the next OnInit requests the same one
    // again.
    engine::PlayerPrefs::SetInt(key, nowLevel_);
}

void SelfConsole::GUILogCallBack(const IAbsMessageDoc& message) {
    // A log that arrives while the page is disabled is dropped, not kept; after showing the page,
    // the text changes with the next SelfLog message.
    if (!isEnabled() || !selfUI_ || !selfUI_->TxtInfo) return;
    selfUI_->TxtInfo->setText(
        runtime::Format("监控 perf-analyzer 本身在各个监控上所带来的性能消耗 0.5 秒统计一次\n\n{0}",
                        static_cast<const Msg::SelfLog&>(message).info));
}

void SelfConsole::OnClear() {
    StopListening();
    if (selfUI_ && selfUI_->BtnProfilerLevel) selfUI_->BtnProfilerLevel->Clear();
    selfUI_.reset();
}

}  // namespace zantrel::perfanalyzer
