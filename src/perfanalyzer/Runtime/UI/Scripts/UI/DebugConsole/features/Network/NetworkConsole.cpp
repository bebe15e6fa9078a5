/*
 * Records network traffic period by period and shows it as a chart, a text summary and two ranked
 * tables. While recording, a NetworkData message opens a period: it feeds the chart and puts an
 * empty list at the back of both histories, and the NetworkProtoData messages that follow fill
 * those lists. The summary must therefore come before its records. Choosing a column stops
 * recording, so column ids and history positions stay in step while the tables are read. Records
 * move between the histories and a pool instead of being allocated anew for each message.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkConsole.h"

#include <algorithm>
#include <utility>

#include "Content/Template.h"
#include "Format.h"
#include "GameObject.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkMessageBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Transform.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

void NetworkConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Component(fields, "NetworkDrawChart", context, NetworkDrawChart);
    ConsoleFields::Component(fields, "messageBox", context, messageBox);
    ConsoleFields::Component(fields, "BtnRecord", context, BtnRecord);
}

void NetworkConsole::MessagePool::Init(int count) {
    for (int i = 0; i < count; ++i) pool_.push_back(std::make_shared<NetworkMessage>());
}

// Null entries are skipped and an empty pool falls back to a new record, so the result is never
// null. A reused record still holds its old values; the caller has to overwrite all four fields,
// as NetworkProtoDataCallBack does.
std::shared_ptr<NetworkConsole::NetworkMessage> NetworkConsole::MessagePool::Get() {
    while (!pool_.empty()) {
        auto message = std::move(pool_.back());
        pool_.pop_back();
        if (message) return message;
    }
    return std::make_shared<NetworkMessage>();
}

void NetworkConsole::MessagePool::Recycle(std::shared_ptr<NetworkMessage> message) {
    if (message) pool_.push_back(std::move(message));
}

NetworkConsole::~NetworkConsole() { StopListening(); }

void NetworkConsole::OnInit() {
    networkUI_ = std::dynamic_pointer_cast<NetworkConsoleUI>(UI);
    // With a holder of another type nothing is registered and listening_ stays false, so the page
    // remains idle and StopListening has nothing to undo.
    if (!networkUI_) return;
    InitDrawChart();
    InitBtn();
    InitMessageBox();
    MessageManager::AddListener(Msg::NetworkData::kId,
                                MessageManager::Listener(this, &NetworkConsole::NetworkDataCallBack));
    MessageManager::AddListener(Msg::NetworkProtoData::kId,
                                MessageManager::Listener(this, &NetworkConsole::NetworkProtoDataCallBack));
    listening_ = true;
}

// Runs from both OnClear and the destructor; the flag turns the second call into a no-op. The
// listeners are built from the same object and methods as in OnInit, so they name the
// registrations made there.
void NetworkConsole::StopListening() {
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::NetworkData::kId,
                                   MessageManager::Listener(this, &NetworkConsole::NetworkDataCallBack));
    MessageManager::RemoveListener(Msg::NetworkProtoData::kId,
                                   MessageManager::Listener(this, &NetworkConsole::NetworkProtoDataCallBack));
}

void NetworkConsole::InitDrawChart() {
    const auto& chart = networkUI_->NetworkDrawChart;
    if (!chart) return;
    // The order of the titles fixes the series numbers: incoming bytes are series 0 and outgoing
    // bytes series 1 in NetworkDataCallBack.
    chart->SetTitle({{"流入（b/0.5s）", engine::Color(0.0f, 1.0f, 1.0f, 1.0f), std::nullopt},
                     {"流出（b/0.5s）", engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f), std::nullopt}});
    chart->AddChartClick([this](DrawChartBox& column) { OnColumnClick(column); });
    // One history entry per chart column, so a column that can be clicked has a list behind it.
    // Without a chart the capacity stays 0, and PrevFrameList then keeps just one list per
    // direction.
    historyCapacity_ = static_cast<std::size_t>(chart->GetMaxCount());
    // Ten records per column are made in advance, for example 600 for 60 columns. This is no upper
    // limit, since Get allocates once the pool runs out.
    pool_.Init(chart->GetMaxCount() * 10);
}

void NetworkConsole::InitBtn() {
    if (!networkUI_->BtnRecord) return;
    networkUI_->BtnRecord->AddOnClick([this] {
        // Either direction of the toggle drops the selection. After a column click has frozen the
        // page, one press resumes recording and unmarks that column, while the tables keep their
        // rows until the next column is picked.
        isRecord_ = !isRecord_;
        if (chatBox_) {
            chatBox_->EnabledCheckBox(false);
            chatBox_.reset();
        }
    });
}

void NetworkConsole::InitMessageBox() {
    inMessageBoxs_.reserve(limitMessageListCount);
    outMessageBoxs_.reserve(limitMessageListCount);
    for (int i = 0; i < limitMessageListCount; ++i) {
        // Rows go down in steps of 30: row 0 lies at y = 80 and row 6 at 80 - 180 = -100. Incoming
        // rows stand at x = -250, outgoing ones at x = 250.
        const float y = 80.0f - 30.0f * static_cast<float>(i);
        if (auto row = AddMessageBox(-250.0f, y)) inMessageBoxs_.push_back(row);
        if (auto row = AddMessageBox(250.0f, y)) outMessageBoxs_.push_back(row);
    }
}

// Copies the template row under the same parent, so the position is relative to that parent.
// Returns null when the template is missing or dead, when the copy fails or when the copy lacks
// the component; InitMessageBox leaves such rows out, so a table can have fewer than seven.
std::shared_ptr<NetworkMessageBox> NetworkConsole::AddMessageBox(float x, float y) {
    const auto& row = networkUI_->messageBox;
    if (!row || !engine::IsAlive(row->gameObject())) return nullptr;
    const auto object = row->gameObject();
    const auto copy = engine::Template::Copy(object, object->transform()->parent());
    if (!copy) return nullptr;
    copy->transform()->setLocalPosition(engine::Vector3(x, y, 0.0f));
    copy->transform()->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    return copy->GetComponent<NetworkMessageBox>();
}

void NetworkConsole::OnColumnClick(DrawChartBox& column) {
    if (chatBox_ && chatBox_->ID() == column.ID()) return;
    if (chatBox_) chatBox_->EnabledCheckBox(false);
    column.EnabledCheckBox(true);
    // The shared pointer keeps the column alive while it is selected, which requires that the
    // column is itself owned by a shared_ptr.
    chatBox_ = std::static_pointer_cast<DrawChartBox>(column.shared_from_this());
    isRecord_ = false;
    CheckFrameData(column.ID());
}

void NetworkConsole::ClearCheckBox() {
    if (chatBox_) chatBox_->EnabledCheckBox(false);
    chatBox_.reset();
    isRecord_ = true;
}

void NetworkConsole::CheckFrameData(int id) {
    // Column ids count back from the newest period, while the deque runs from oldest to newest.
    // With 10 lists, id 0 gives index 9 and id 9 gives index 0; id 10 gives -1, a column with no
    // period behind it, and both tables are blanked.
    const int index = static_cast<int>(inMessages_.size()) - 1 - id;
    if (index < 0 || index >= static_cast<int>(inMessages_.size()) || index >= static_cast<int>(outMessages_.size())) {
        RenderFrameList(nullptr, inMessageBoxs_);
        RenderFrameList(nullptr, outMessageBoxs_);
        return;
    }
    RenderFrameList(inMessages_[static_cast<std::size_t>(index)], inMessageBoxs_);
    RenderFrameList(outMessages_[static_cast<std::size_t>(index)], outMessageBoxs_);
}

NetworkConsole::MessageList NetworkConsole::Ranked(const MessageList& messages) {
    // Sorts a copy of the pointers, so the stored period keeps its order of arrival. The records
    // themselves are shared with the history and must not be changed here.
    MessageList ranked = messages;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a->totalByteCount > b->totalByteCount; });
    IgnoreMessage(ranked);
    return ranked;
}

void NetworkConsole::IgnoreMessage(MessageList& messages) {
    if (static_cast<int>(messages.size()) <= limitMessageListCount) return;
    // Going from the back removes the smallest matches first and keeps the indices still to be
    // visited valid after an erase. With 9 records of which 3 match, the two smallest matches go
    // and the largest stays. If too few match, more than seven remain and RenderFrameList shows
    // the first ones only.
    for (int i = static_cast<int>(messages.size()) - 1; i >= 0; --i) {
        if (static_cast<int>(messages.size()) <= limitMessageListCount) break;
        if (messages[static_cast<std::size_t>(i)]->sign.find("InvokeUserCode") != std::string::npos)
            messages.erase(messages.begin() + i);
    }
}

void NetworkConsole::RenderFrameList(const std::shared_ptr<MessageList>& messages,
                                     const std::vector<std::shared_ptr<NetworkMessageBox>>& boxes) {
    // A null list counts as an empty period. Rows past the last record are cleared, otherwise they
    // would still show the period drawn before.
    const MessageList ranked = messages ? Ranked(*messages) : MessageList{};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]) continue;
        if (i < ranked.size()) {
            const auto& m = *ranked[i];
            boxes[i]->SetInfo(m.sign, m.count, static_cast<float>(m.totalByteCount),
                              static_cast<float>(m.maxByteCount));
        } else {
            boxes[i]->Clear();
        }
    }
}

std::string NetworkConsole::RenderNetworkInfo(const IAbsMessageDoc& message) {
    const auto& data = static_cast<const Msg::NetworkData&>(message);
    std::string text =
        runtime::Format("当前 0.5 秒内流量 In：<color=#00ff11>{0}KB</color>  Out：<color=#00ff11>{1}KB</color>",
                        static_cast<float>(data.inByte) / 1024.0f, static_cast<float>(data.outByte) / 1024.0f);
    text = runtime::Format("{0}  当前总流量 In：<color=#00ff11>{1}KB</color>  Out：<color=#00ff11>{2}KB</color>", text,
                           static_cast<float>(data.allInByte) / 1024.0f, static_cast<float>(data.allOutByte) / 1024.0f);
    text =
        runtime::Format("{0}\n当前网络延迟 ping：<color=#00ff11>{1}</color>  physicsPing：<color=#00ff11>{2}</color>",
                        text, data.ping, data.physicsPing);
    return runtime::Format("{0}  平均网络延迟 ping：<color=#00ff11>{1}</color> physicsPing：<color=#00ff11>{2}</color>",
                           text, data.avgPing, data.avgPhysicsPing);
}

std::shared_ptr<NetworkConsole::MessageList> NetworkConsole::PrevFrameList(
    std::deque<std::shared_ptr<MessageList>>& messages) {
    std::shared_ptr<MessageList> list;
    // At capacity the oldest list is emptied and reused as the newest. Its records must go to the
    // pool before clear(), which would otherwise release them. With a capacity of 60, the 61st
    // period takes over the list of the first.
    if (!messages.empty() && messages.size() >= historyCapacity_) {
        list = std::move(messages.front());
        messages.pop_front();
        for (auto& record : *list) pool_.Recycle(std::move(record));
        list->clear();
    } else {
        list = std::make_shared<MessageList>();
    }
    // The deque and the returned pointer share one list, so records added later through
    // frameInMessages_ or frameOutMessages_ appear in the history as well.
    messages.push_back(list);
    return list;
}

void NetworkConsole::NetworkDataCallBack(const IAbsMessageDoc& message) {
    if (!isRecord_ || !networkUI_) return;
    const auto& data = static_cast<const Msg::NetworkData&>(message);
    // Chart and histories advance together even while the page is hidden; only the text depends on
    // isEnabled(). A chart value without a matching list would shift the ids that CheckFrameData
    // resolves.
    if (networkUI_->NetworkDrawChart) {
        networkUI_->NetworkDrawChart->SetValue(0, static_cast<float>(data.inByte));
        networkUI_->NetworkDrawChart->SetValue(1, static_cast<float>(data.outByte));
    }
    frameInMessages_ = PrevFrameList(inMessages_);
    frameOutMessages_ = PrevFrameList(outMessages_);
    if (!isEnabled() || !networkUI_->TxtInfo) return;
    networkUI_->TxtInfo->setEnabled(false);
    networkUI_->TxtInfo->setText(RenderNetworkInfo(message));
    networkUI_->TxtInfo->setEnabled(true);
}

void NetworkConsole::NetworkProtoDataCallBack(const IAbsMessageDoc& message) {
    if (!isRecord_) return;
    const auto& data = static_cast<const Msg::NetworkProtoData&>(message);
    auto& target = data.isIn ? frameInMessages_ : frameOutMessages_;
    if (!target) return;  // no period summary yet
    auto record = pool_.Get();
    record->sign = data.sign;
    record->count = data.count;
    record->maxByteCount = data.maxByteCount;
    record->totalByteCount = data.totalByteCount;
    target->push_back(std::move(record));
}

// Runs on showing and on hiding alike. Both unmark the column and turn recording back on, so a
// frozen page does not stay frozen after it is closed.
void NetworkConsole::OnEnabled(bool isTrue) {
    ClearCheckBox();
    if (networkUI_ && networkUI_->NetworkDrawChart) networkUI_->NetworkDrawChart->SetEnabled(isTrue);
}

void NetworkConsole::OnClear() {
    if (networkUI_) {
        if (networkUI_->NetworkDrawChart) networkUI_->NetworkDrawChart->Clear();
        if (networkUI_->BtnRecord) networkUI_->BtnRecord->Clear();
    }
    networkUI_.reset();
    chatBox_.reset();
    frameInMessages_.reset();
    frameOutMessages_.reset();
    inMessages_.clear();
    outMessages_.clear();
    pool_.Clear();
    StopListening();
}

}  // namespace zantrel::perfanalyzer
