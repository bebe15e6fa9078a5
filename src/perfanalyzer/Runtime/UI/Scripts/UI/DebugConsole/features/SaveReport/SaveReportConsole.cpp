/*
 * Collects report status lines and the protocol version and draws them as one text, while its
 * buttons send requests over the message bus. Incoming states and the version only change fields
 * and raise isGetNewState_; OnUpdate then redraws once, however many changes came in between. The
 * id label is the exception and is written as soon as an answer arrives. Callbacks given to a
 * request hold a weak reference to alive_, which OnClear and the destructor set to false.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/SaveReport/SaveReportConsole.h"

#include "Format.h"
#include "GameObject.h"
#include "PlayerPrefs.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "UI/InputField.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

void SaveReportConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Component(fields, "TxtID", context, TxtID);
    ConsoleFields::Component(fields, "TxtStartLiveLink", context, TxtStartLiveLink);
    ConsoleFields::Component(fields, "InputID", context, InputID);
    ConsoleFields::Component(fields, "BtnSendReport", context, BtnSendReport);
    ConsoleFields::Component(fields, "BtnSetPID", context, BtnSetPID);
    ConsoleFields::Component(fields, "BtnClearReport", context, BtnClearReport);
    ConsoleFields::Component(fields, "BtnStartLiveLink", context, BtnStartLiveLink);
}

SaveReportConsole::~SaveReportConsole() {
    *alive_ = false;
    StopListening();
}

void SaveReportConsole::OnInit() {
    saveReportUI_ = std::dynamic_pointer_cast<SaveReportConsoleUI>(UI);
    MessageManager::AddListener(Msg::SaveReportState::kId,
                                MessageManager::Listener(this, &SaveReportConsole::SaveReportSuccessCallBack));
    MessageManager::AddListener(Msg::SaveReportStateList::kId,
                                MessageManager::Listener(this, &SaveReportConsole::SaveReportStateListSuccessCallBack));
    listening_ = true;
    // The callbacks capture a raw this, so they test the flag first: lock() fails once the page is
    // destroyed, and the value is false once it has been cleared. Capturing the shared_ptr itself
    // would keep the flag alive and make the lock meaningless.
    const std::weak_ptr<bool> alive = alive_;
    Msg::CheckSaveUID::Send([this, alive](const std::string& uid) {
        if (auto a = alive.lock(); a && *a) GetUIDCallBack(uid);
    });
    Msg::GetProtoVersion::Send([this, alive](const std::string& version) {
        if (auto a = alive.lock(); a && *a) GetProtoVersionCallBack(version);
    });
    RenderLiveLinkTxt();
    InitBtn();
}

void SaveReportConsole::StopListening() {
    // OnClear and the destructor both come here; the flag lets only the first call remove the
    // listeners.
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::SaveReportState::kId,
                                   MessageManager::Listener(this, &SaveReportConsole::SaveReportSuccessCallBack));
    MessageManager::RemoveListener(
        Msg::SaveReportStateList::kId,
        MessageManager::Listener(this, &SaveReportConsole::SaveReportStateListSuccessCallBack));
}

void SaveReportConsole::GetUIDCallBack(const std::string& uid) {
    if (saveReportUI_ && saveReportUI_->TxtID) saveReportUI_->TxtID->setText(runtime::Format("当前 ID: {0}", uid));
}

void SaveReportConsole::GetProtoVersionCallBack(const std::string& version) {
    protoVersion_ = version;
    isGetNewState_ = true;
}

void SaveReportConsole::RenderLiveLinkTxt() {
    if (saveReportUI_ && saveReportUI_->TxtStartLiveLink) {
        saveReportUI_->TxtStartLiveLink->setText(
            "LiveLink 按钮点击后，会自动关闭 UI 并进入实时分析状态，进入实时分析状态后可以在 web 端对当前游戏进行控制");
    }
}

void SaveReportConsole::InitBtn() {
    if (!saveReportUI_) return;
    if (saveReportUI_->BtnSendReport) saveReportUI_->BtnSendReport->AddOnClick([] { Msg::SaveReport::Send(); });
    if (saveReportUI_->BtnClearReport) saveReportUI_->BtnClearReport->AddOnClick([] { Msg::ClearReport::Send(); });
    if (saveReportUI_->BtnSetPID) {
        const std::weak_ptr<bool> alive = alive_;
        saveReportUI_->BtnSetPID->AddOnClick([this, alive] {
            // The typed id is stored before the query is sent, and the label then shows the id
            // from the answer, not the typed text. Without an input field nothing is stored, but
            // the query still goes out.
            if (saveReportUI_ && saveReportUI_->InputID)
                engine::PlayerPrefs::SetString("PerfanalyzerID", saveReportUI_->InputID->text());
            Msg::CheckSaveUID::Send([this, alive](const std::string& uid) {
                if (auto a = alive.lock(); a && *a) GetUIDCallBack(uid);
            });
        });
    }
    if (saveReportUI_->BtnStartLiveLink)
        saveReportUI_->BtnStartLiveLink->AddOnClick([] { Msg::StartLiveLink::Send(); });
}

void SaveReportConsole::SaveReportSuccessCallBack(const IAbsMessageDoc& message) {
    saveState_.push_back(static_cast<const Msg::SaveReportState&>(message).state);
    // A longer list from the live link is cut back to the newest 14 too.
    if (saveState_.size() > kMaxStates) saveState_.erase(saveState_.begin(), saveState_.end() - kMaxStates);
    isGetNewState_ = true;
}

void SaveReportConsole::SaveReportStateListSuccessCallBack(const IAbsMessageDoc& message) {
    // Replaces the lines collected so far and does not shorten the list. If 20 lines arrive, all
    // 20 are shown until the next single state makes 21; SaveReportSuccessCallBack then erases the
    // first 7 and leaves 14.
    saveState_ = static_cast<const Msg::SaveReportStateList&>(message).states;
    isGetNewState_ = true;
}

void SaveReportConsole::OnUpdate() {
    if (!isGetNewState_) return;
    RenderReportConsole();
    // The flag falls even if the draw returned early because the page is disabled. Nothing is
    // lost, since the lines stay in saveState_ and OnEnabled(true) draws them again.
    isGetNewState_ = false;
}

std::string SaveReportConsole::ReportText(const std::string& protoVersion, const std::vector<std::string>& states) {
    std::string text = runtime::Format("<color=#00ff11>报告协议版本:{0}</color> \n\n报告上传事件：\n", protoVersion);
    // Each line is put after a newline, and the heading already ends with one, so a blank line
    // separates the heading from the first state. Without states only the heading remains.
    for (const auto& line : states) text = runtime::Format("{0}\n{1}", text, line);
    return text;
}

void SaveReportConsole::RenderReportConsole() {
    if (!isEnabled() || !saveReportUI_ || !saveReportUI_->TxtInfo) return;
    saveReportUI_->TxtInfo->setEnabled(false);
    saveReportUI_->TxtInfo->setText(ReportText(protoVersion_, saveState_));
    saveReportUI_->TxtInfo->setEnabled(true);
}

void SaveReportConsole::OnEnabled(bool isTrue) {
    if (isTrue) RenderReportConsole();
}

void SaveReportConsole::OnClear() {
    *alive_ = false;
    StopListening();
    if (saveReportUI_) {
        if (saveReportUI_->BtnSendReport) saveReportUI_->BtnSendReport->Clear();
        if (saveReportUI_->BtnSetPID) saveReportUI_->BtnSetPID->Clear();
    }
    saveReportUI_.reset();
}

}  // namespace zantrel::perfanalyzer
