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
#include "Runtime/Core/PerfAnalyzerAgent.h"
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

}  // namespace

void GameSession::Start() {
    PoolHitEffect();
    ListenToInput();
    ConnectGameServer();
}

void GameSession::Update() {
    if (!connected_ || !socket_) return;
    if (Now() - lastPing_ >= kPingInterval) SendPing();
}

void GameSession::OnDestroy() {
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
        zantrel::TemplatePoolManager::OnGetInstance(kHitEffect, nullptr, [first](std::shared_ptr<engine::GameObject> again) {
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
        OnMainThread(self, [message = error.Message()] { engine::Debug::LogWarning("[Game] 游戏服务器连接失败: " + message); });
    });
    socket_->OnClose().Add([self] {
        OnMainThread(self, [self] {
            engine::Debug::Log("[Game] 游戏服务器连接已关闭");
            if (auto session = self.lock()) session->connected_ = false;
        });
    });
    socket_->Connect(url, std::string(kHello));
    Perf::NetworkOut("hello", static_cast<int>(std::string_view(kHello).size()));
    lastPing_ = Now();
}

void GameSession::OnServerMessage(const std::string& text) {
    const auto message = runtime::Json::parse(text, nullptr, false);
    const std::string type = TypeOf(message);
    Perf::NetworkIn(type, static_cast<int>(std::min<std::size_t>(text.size(), 0x7fffffff)));
    if (type == "ping") {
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
    const std::string ping = runtime::Json{{"type", "ping"}, {"seq", ++pingSeq_}, {"time", lastPing_}}.dump();
    if (socket_->Send(ping)) Perf::NetworkOut("ping", static_cast<int>(ping.size()));
}

}  // namespace grintax
