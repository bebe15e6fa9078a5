#include "GameSession.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "Debug.h"
#include "GameObject.h"
#include "GamePlayInputSystem.h"
#include "Json.h"
#include "MainThread.h"
#include "PackageUtil.h"
#include "NetworkDiagnostics.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Transform.h"
#include "UI/Texture2D.h"
#include "Vector3.h"
#include "Scripts/Asset/TemplatePoolManager.h"
#include "Time.h"
#include "WebSocketClient.h"

namespace grintax {

namespace {

// Runs work on the main thread, unless the session is gone by then.
void OnMainThread(const std::weak_ptr<GameSession>& session, std::function<void()> work) {
    engine::MainThread::Post([session, work = std::move(work)] {
        if (auto alive = session.lock(); engine::IsAlive(alive)) work();
    });
}

using Perf = zantrel::perfanalyzer::PerfAnalyzerAgent;

// A message's "type", "" when it has none.
std::string TypeOf(const runtime::Json& message) {
    if (!message.is_object()) return {};
    const auto type = message.find("type");
    return type != message.end() && type->is_string() ? type->get<std::string>() : std::string{};
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// The networking layer's view of a socket message: the ping is the remote command
// "InvokeCmdPing", any other message is named by its type.
std::shared_ptr<const outside::NetworkMessage> AsNetworkMessage(const std::string& type, bool outgoing) {
    static const std::uint16_t pingHash = outside::RemoteProcedureCalls::Register("InvokeCmdPing");
    if (outgoing && type == "ping") return std::make_shared<outside::CommandMessage>(pingHash);
    return std::make_shared<outside::TypedMessage>(type.empty() ? std::string("Message") : type);
}

int Bytes(const std::string& text) { return static_cast<int>(std::min<std::size_t>(text.size(), 0x7fffffff)); }

}  // namespace

void GameSession::Start() {
    PoolHitEffect();
    ListenToInput();
    ConnectGameServer();
}

void GameSession::Update() {
    // In the game's own report: the one after the launch report, begun as Main logs its scene in.
    using Analyzer = zantrel::perfanalyzer::PerfAnalyzer;
    if (!analyzerStarted_ && Analyzer::IsInit() && Analyzer::SceneSign() == "Main") StartAnalyzerReports();
    if (analyzerStarted_) ReportFrame();
    if (!connected_ || !socket_) return;
    if (connected_ && analyzerStarted_ && !lossChannel_) {
        lossChannel_ = true;
        const std::weak_ptr<GameSession> self = std::static_pointer_cast<GameSession>(shared_from_this());
        Perf::AddListenerOutLossData(kLossChannel, [self](std::uint16_t index) {
            if (auto session = self.lock(); engine::IsAlive(session)) session->OnOutLossIndex(index);
        });
    }
    // With the loss channel the pings go out with each period's index instead.
    if (!lossChannel_ && Now() - lastPing_ >= kPingInterval) SendPing();
}

// --- the performance analyzer --------------------------------------------------------------------

void GameSession::StartAnalyzerReports() {
    analyzerStarted_ = true;
    Perf::SetCustomLabel("server", "local");
    Perf::SetCustomLabel("scene", "lobby");
    Perf::SetCustomLabel("level", 1);
    Perf::SetReportSign("lobby");
    Perf::SetScreenShotCallBack([](const std::shared_ptr<engine::Texture2D>& image) {
        engine::Debug::Log("[Game] 截图 " + std::to_string(image->width()) + " x " + std::to_string(image->height()));
    });
    Perf::StartResourceAssetsCheck();
    Perf::ScreenShot();
    engine::Debug::Log("[Game] 性能分析: 标签, 资源统计, 截图");
}

void GameSession::ReportFrame() {
    const float angle = engine::Time::time() * kCircleSpeed;
    const engine::Vector3 point(kCircleRadius * std::cos(angle), 0.0f, kCircleRadius * std::sin(angle));
    const engine::Vector3 rota(0.0f, angle * 57.29578f, 0.0f);
    Perf::SetPointAndRota(point, rota);
    static const std::int32_t pool = zantrel::perfanalyzer::PerfAnalyzerKey::StringToHash("pool");
    const auto pools = zantrel::TemplatePoolManager::Instance();
    const int pooled = pools && pools->poolRootTransform() ? pools->poolRootTransform()->childCount() : 0;
    Perf::SetCustomRecorder(pool, static_cast<float>(pooled));
    // Tell once when the census asked for at the start has ended.
    if (!censusTold_ && engine::Time::frameCount() % 30 == 0) {
        const auto censuses = zantrel::perfanalyzer::PerfAnalyzerResourceCategory::DataResourcesList();
        if (!censuses.empty()) {
            censusTold_ = true;
            const auto& c = censuses.front();
            engine::Debug::Log("[Game] 资源统计: 纹理 " + std::to_string(c.texture.count) + ", 字体 " +
                               std::to_string(c.font.count) + ", 音频 " + std::to_string(c.audio.count) + ", 文本 " +
                               std::to_string(c.textAsset.count));
        }
    }
}

void GameSession::OnOutLossIndex(std::uint16_t index) {
    lossOut_ = index;
    if (connected_ && socket_) SendPing();
}

void GameSession::Send(const std::string& text, const std::string& type) {
    if (!socket_->Send(text)) return;
    Perf::NetworkOut(type, Bytes(text));
    outside::NetworkDiagnostics::OnSend({AsNetworkMessage(type, true), Bytes(text)});
}

void GameSession::OnDestroy() {
    if (lossChannel_) Perf::RemoveListenerOutLossData(kLossChannel);
    zantrel::GamePlayInputSystem::Dispose();  // forgets the subscribers too
    if (socket_) {
        socket_->Close();
        socket_.reset();  // waits for an event still running on the socket's thread
    }
}

// --- the template pool ---------------------------------------------------------------------------

void GameSession::PoolHitEffect() {
    zantrel::TemplatePoolManager::CreateInstance();
    zantrel::TemplatePoolManager::OnGetInstance(kHitEffect, nullptr, [](std::shared_ptr<engine::GameObject> first) {
        if (!first) {
            engine::Debug::LogError(std::string("[Game] 模板池取出失败: ") + kHitEffect);
            return;
        }
        engine::Debug::Log("[Game] 模板池取出 " + first->name());
        zantrel::TemplatePoolManager::OnReturnInstance(kHitEffect, first);
        // A parked instance is handed out again inside the call.
        zantrel::TemplatePoolManager::OnGetInstance(
            kHitEffect, nullptr, [first](std::shared_ptr<engine::GameObject> again) {
                if (again && again == first) {
                    engine::Debug::Log("[Game] 模板池复用 " + again->name());
                } else {
                    engine::Debug::LogError("[Game] 模板池没有复用归还的实例");
                }
                if (again) zantrel::TemplatePoolManager::OnReturnInstance(kHitEffect, again);
            });
    });
}

// --- gameplay input ------------------------------------------------------------------------------

void GameSession::ListenToInput() {
    // Every Enable forgets the earlier subscribers, so subscribe after it.
    zantrel::GamePlayInputSystem::Enable();
    zantrel::GamePlayInputSystem::PlayerJumpPerformed.Add([] { engine::Debug::Log("[Game] 输入: Jump"); });
    engine::Debug::Log("[Game] 游戏输入已开启");
}

// --- the game's message server -------------------------------------------------------------------

void GameSession::ConnectGameServer() {
    const std::string url = zantrel::PackageUtil::GetGameSocketUrl();
    if (url.empty()) {
        engine::Debug::LogWarning("[Game] 未配置游戏服务器地址 (gameSocketUrl)");
        return;
    }
    socket_ = std::make_shared<zantrel::WebSocketClient>();
    // The socket's events come on its own thread; the game handles them on the main thread.
    const std::weak_ptr<GameSession> self = std::static_pointer_cast<GameSession>(shared_from_this());
    socket_->OnOpen().Add([self] {
        OnMainThread(self, [self] {
            engine::Debug::Log("[Game] 已连接游戏服务器");
            if (auto session = self.lock()) session->connected_ = true;
        });
    });
    socket_->OnMessage().Add([self](zantrel::IWebSocketClient::Sender, const std::string& text) {
        OnMainThread(self, [self, text] {
            if (auto session = self.lock()) session->OnServerMessage(text);
        });
    });
    socket_->OnError().Add([self](zantrel::IWebSocketClient::Sender, const zantrel::WebSocketError& error) {
        OnMainThread(
            self, [message = error.Message()] { engine::Debug::LogWarning("[Game] 游戏服务器连接失败: " + message); });
    });
    socket_->OnClose().Add([self] {
        OnMainThread(self, [self] {
            engine::Debug::Log("[Game] 游戏服务器连接已关闭");
            if (auto session = self.lock()) session->connected_ = false;
        });
    });
    socket_->Connect(url, std::string(kHello));
    Perf::NetworkOut("hello", static_cast<int>(std::string_view(kHello).size()));
    outside::NetworkDiagnostics::OnSend(
        {AsNetworkMessage("hello", true), static_cast<int>(std::string_view(kHello).size())});
    lastPing_ = Now();
}

void GameSession::OnServerMessage(const std::string& text) {
    const auto message = runtime::Json::parse(text, nullptr, false);
    const std::string type = TypeOf(message);
    Perf::NetworkIn(type, Bytes(text));
    outside::NetworkDiagnostics::OnReceive({AsNetworkMessage(type, false), Bytes(text)});
    if (type == "ping") {
        // The echo acknowledges the period index it carried and is that index received.
        const auto loss = message.find("loss");
        if (loss != message.end() && loss->is_number_unsigned() && loss->get<std::uint64_t>() <= 0xFFFF) {
            const auto index = static_cast<std::uint16_t>(loss->get<std::uint64_t>());
            Perf::SetOutLossIndex(kLossChannel, index);
            Perf::SetInNetIndex(kLossChannel, index);
        }
        // Our own ping echoed: its round trip is the game's ping.
        const auto sent = message.find("time");
        if (sent != message.end() && sent->is_number()) {
            const double ms = std::max(0.0, (Now() - sent->get<double>()) * 1000.0);
            Perf::SetPing(static_cast<std::uint16_t>(std::min(ms, 65535.0)));
        }
        return;
    }
    engine::Debug::Log("[Game] 服务器消息: " + text);
}

void GameSession::SendPing() {
    lastPing_ = Now();
    runtime::Json ping{{"type", "ping"}, {"seq", ++pingSeq_}, {"time", lastPing_}};
    if (lossOut_) ping["loss"] = *lossOut_;
    lossOut_.reset();
    Send(ping.dump(), "ping");
}

}  // namespace grintax
