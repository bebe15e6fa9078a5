/*
 * Buffers button announcements while the view loads and replays them once it opens. Listening
 * starts in OnInit, which ViewBase::Init runs before OpenASync, so announcements made during the
 * load are caught.
 */
#include "Runtime/UI/Scripts/View/DebugConsoleView.h"

#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

DebugConsoleView::~DebugConsoleView() { StopListening(); }

void DebugConsoleView::OnInit() {
    MessageManager::AddListener(Msg::FpsCustomBtn::kId,
                                MessageManager::Listener(this, &DebugConsoleView::FpsCustomBtnCallBack));
    listening_ = true;
    SetOpenCallBack([this](OpenStateEnum state) { UIOpenCallBack(state); });
}

void DebugConsoleView::FpsCustomBtnCallBack(const IAbsMessageDoc& message) {
    // The state is already Open when the buffer is replayed, so a resent message reaching this
    // listener is not stored again.
    if (OpenState() == OpenStateEnum::Open) return;
    const auto& record = static_cast<const Msg::FpsCustomBtn&>(message);
    customDataList_.push_back({record.name, record.callBack});
}

void DebugConsoleView::UIOpenCallBack(OpenStateEnum state) {
    if (state != OpenStateEnum::Open) return;
    // Emptied into a local first, so the replay loop never runs over the member list.
    const auto buffered = std::move(customDataList_);
    customDataList_.clear();
    for (const auto& data : buffered) Msg::FpsCustomBtn::Send(data.name, data.callBack);
    StopListening();
}

void DebugConsoleView::OnClose() {
    customDataList_.clear();
    StopListening();
}

void DebugConsoleView::StopListening() {
    // Opening, closing and destruction all end here; the flag lets only the first of them remove
    // the listener.
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::FpsCustomBtn::kId,
                                   MessageManager::Listener(this, &DebugConsoleView::FpsCustomBtnCallBack));
}

}  // namespace zantrel::perfanalyzer
