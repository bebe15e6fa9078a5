#include "Runtime/LiveLink/PerfAnalyzerLiveLink.h"

#include <exception>
#include <utility>

#include "Debug.h"
#include "MainThread.h"
#include "Runtime/Config/PerfAnalyzerTimeData.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerJson.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace zantrel::perfanalyzer {
namespace {

using Bus = Message_DebugConsole;

std::atomic<bool> g_isInit{false};

std::mutex& IdMutex() {
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}
std::string& StaticLiveLinkId() {
    static std::string& id = *new std::string;
    return id;
}

// The client frame records go to, shared with the thread that serializes them.
std::mutex& FrameMutex() {
    static std::mutex& mutex = *new std::mutex;
    return mutex;
}
std::shared_ptr<PrefWebSocketClient>& FrameClient() {
    static std::shared_ptr<PrefWebSocketClient>& client = *new std::shared_ptr<PrefWebSocketClient>;
    return client;
}

PerfAnalyzerLiveLink::ClientFactory& Factory() {
    static PerfAnalyzerLiveLink::ClientFactory& factory = *new PerfAnalyzerLiveLink::ClientFactory;
    return factory;
}

}  // namespace

void PerfAnalyzerLiveLink::Ended::Set() {
    {
        std::lock_guard lock(mutex);
        closed = true;
    }
    changed.notify_all();
}
bool PerfAnalyzerLiveLink::Ended::IsSet() {
    std::lock_guard lock(mutex);
    return closed;
}
bool PerfAnalyzerLiveLink::Ended::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex);
    return changed.wait_until(lock, deadline, [this] { return closed; });
}

void PerfAnalyzerLiveLink::Inbox::Push(std::string text) {
    std::lock_guard lock(mutex);
    texts.push_back(std::move(text));
}

void PerfAnalyzerLiveLink::OnSetFrameData(std::span<const std::uint8_t> bytes, int count) {
    if (!g_isInit || !IsStartLiveLink()) return;
    std::shared_ptr<PrefWebSocketClient> client;
    {
        std::lock_guard lock(FrameMutex());
        client = FrameClient();
    }
    if (client) client->Send(bytes, count);  // a failed send is lost, as the link does not retry
}

bool PerfAnalyzerLiveLink::IsStartLiveLink() { return PerfAnalyzerStaticSettings::IsStartLiveLink(); }

std::string PerfAnalyzerLiveLink::LiveLinkId() {
    std::lock_guard lock(IdMutex());
    return StaticLiveLinkId();
}

bool PerfAnalyzerLiveLink::IsInit() { return g_isInit; }

void PerfAnalyzerLiveLink::SetClientFactory(ClientFactory factory) { Factory() = std::move(factory); }

std::string PerfAnalyzerLiveLink::Greeting(const std::string& liveLinkId) {
    runtime::Json greeting = runtime::Json::object();
    greeting["protocol_version"] = kProtocolVersion;
    greeting["live_link_id"] = liveLinkId;
    greeting["project_sign"] = liveLinkId;
    return PerfAnalyzerJson::Encode(greeting);
}

std::vector<std::string> PerfAnalyzerLiveLink::SaveState() const {
    std::lock_guard lock(stateMutex_);
    return saveState_;
}

void PerfAnalyzerLiveLink::OnInit() {
    g_isInit = true;
    PerfAnalyzerHost::AddApplicationQuitCallBack(PerfAnalyzerHost::Action(this, &PerfAnalyzerLiveLink::OnQuit));
    GetLiveLinkId();
    AddLateUpdate([this](bool) { RenderMessageLoop(); });
    MessageManager::AddListener(Bus::StartLiveLink::kId,
                                MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnStartLiveLinkMessage));
    MessageManager::AddListener(Bus::UpReportState::kId,
                                MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnUpReportStateMessage));
    MessageManager::AddListener(Bus::SetPlayerId::kId,
                                MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnPlayerIdMessage));
    MessageManager::AddListener(Bus::CheckSaveUID::kId,
                                MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnPlayerIdMessage));
    MessageManager::AddListener(Bus::SaveReportState::kId,
                                MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnSaveReportStateMessage));
}

void PerfAnalyzerLiveLink::OnClear() {
    g_isInit = false;
    {
        std::lock_guard lock(stateMutex_);
        saveState_.clear();
    }
    MessageManager::RemoveListener(Bus::StartLiveLink::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnStartLiveLinkMessage));
    MessageManager::RemoveListener(Bus::UpReportState::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnUpReportStateMessage));
    MessageManager::RemoveListener(Bus::SetPlayerId::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnPlayerIdMessage));
    MessageManager::RemoveListener(Bus::CheckSaveUID::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnPlayerIdMessage));
    MessageManager::RemoveListener(Bus::SaveReportState::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerLiveLink::OnSaveReportStateMessage));
    PerfAnalyzerHost::RemoveApplicationQuitCallBack(PerfAnalyzerHost::Action(this, &PerfAnalyzerLiveLink::OnQuit));
    CloseWebSocket();
    // The analyzer is going away (often with the application): connections still closing get a
    // moment to finish their handshake, so the server sees a normal closure, then are aborted.
    const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
    for (Connection& connection : closing_) connection.ended->WaitUntil(deadline);
    closing_.clear();
    std::lock_guard lock(inbox_->mutex);
    inbox_->texts.clear();
}

void PerfAnalyzerLiveLink::GetLiveLinkId() {
    Bus::SaveReportStateList::Send(SaveState());
    if (IsStartLiveLink()) return;
    const std::string id = PerfAnalyzer::PlayerId() + "_" + std::to_string(PerfAnalyzerTimeData::GetMillisecond());
    std::lock_guard lock(IdMutex());
    StaticLiveLinkId() = id;
}

void PerfAnalyzerLiveLink::StartLiveLinkCallBack() {
    if (IsStartLiveLink()) return;
    {
        std::lock_guard lock(stateMutex_);
        saveState_.clear();
    }
    GetLiveLinkId();
    OpenWebSocket();
}

void PerfAnalyzerLiveLink::OpenWebSocket() {
    const std::string id = LiveLinkId();
    const std::string url = PerfAnalyzerURI::GetLiveLinkUrl();
    Bus::SaveReportState::Send("WS 启动~ LiveLinkId:" + id + " URL:" + url);

    Connection connection;
    connection.client = Factory() ? Factory()() : std::make_shared<PrefWebSocketClient>();
    connection.ended = std::make_shared<Ended>();
    auto inbox = inbox_;
    auto ended = connection.ended;
    connection.client->OnOpen.Add([] { engine::MainThread::Post([] { PerfAnalyzerLog::OnLogMsg("ws open:"); }); });
    connection.client->OnMessage.Add([inbox](const std::string& text) { inbox->Push(text); });
    connection.client->OnError.Add([inbox](const std::string& error) {
        Bus::SaveReportState::Send(error);
        engine::Debug::LogError(error);
        inbox->Push("close");
    });
    connection.client->OnClose.Add([ended] {
        ended->Set();
        Bus::SaveReportState::Send("WS 关闭成功");
    });
    auto client = connection.client;
    SetClient(std::move(connection));
    client->Connect(url, Greeting(id));
}

void PerfAnalyzerLiveLink::SetClient(Connection connection) {
    if (webSocketClient_.client) closing_.push_back(std::move(webSocketClient_));
    webSocketClient_ = std::move(connection);
    std::lock_guard lock(FrameMutex());
    FrameClient() = webSocketClient_.client;
}

void PerfAnalyzerLiveLink::CloseWebSocket() {
    PerfAnalyzerStaticSettings::SetStartLiveLink(false);
    if (!webSocketClient_.client) return;
    webSocketClient_.client->Close();
    closing_.push_back(std::move(webSocketClient_));
    webSocketClient_ = {};
    std::lock_guard lock(FrameMutex());
    FrameClient().reset();
}

void PerfAnalyzerLiveLink::ReleaseClosed() {
    std::erase_if(closing_, [](const Connection& c) { return c.ended->IsSet(); });
}

void PerfAnalyzerLiveLink::RenderMessageLoop() {
    for (;;) {
        std::string text;
        {
            std::lock_guard lock(inbox_->mutex);
            if (inbox_->texts.empty()) break;
            text = std::move(inbox_->texts.back());
            inbox_->texts.pop_back();
        }
        try {
            HandleText(text);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[Error] PerfMsg:") + e.what());
        }
    }
    ReleaseClosed();
}

void PerfAnalyzerLiveLink::HandleText(const std::string& text) {
    if (text == "connect_success") {
        PerfAnalyzerStaticSettings::SetStartLiveLink(true);
        Bus::SaveReportState::Send("Message:connect_success");
        Bus::ClearReport::Send();
        Bus::ClosePerfanalyzerUI::Send();
    } else if (text == "up_report") {
        PerfAnalyzerStaticSettings::SetStartLiveLink(false);
        Bus::SaveReportState::Send("Message:up_report");
        Bus::SaveReport::Send();
        Bus::OpenPerfanalyzerUI::Send();
    } else if (text == "close") {
        Bus::SaveReportState::Send("Message:close");
        Bus::OpenPerfanalyzerUI::Send();
        CloseWebSocket();
    }
}

void PerfAnalyzerLiveLink::AddState(const std::string& line) {
    std::lock_guard lock(stateMutex_);
    saveState_.push_back(line);
    if (saveState_.size() >= kStateCapacity) saveState_.erase(saveState_.begin());
}

void PerfAnalyzerLiveLink::OnStartLiveLinkMessage(const IAbsMessageDoc&) { StartLiveLinkCallBack(); }

void PerfAnalyzerLiveLink::OnUpReportStateMessage(const IAbsMessageDoc& message) {
    const auto& result = static_cast<const Bus::UpReportState&>(message);
    if (webSocketClient_.client)
        webSocketClient_.client->Send(result.isSuccess ? "up_report_success" : "up_report_fail");
}

void PerfAnalyzerLiveLink::OnPlayerIdMessage(const IAbsMessageDoc&) { GetLiveLinkId(); }

void PerfAnalyzerLiveLink::OnSaveReportStateMessage(const IAbsMessageDoc& message) {
    AddState(static_cast<const Bus::SaveReportState&>(message).state);
}

void PerfAnalyzerLiveLink::OnQuit() { CloseWebSocket(); }

}  // namespace zantrel::perfanalyzer
