#include "GameSession.h"

#include <functional>
#include <utility>

#include "Debug.h"
#include "GameObject.h"
#include "GamePlayInputSystem.h"
#include "MainThread.h"
#include "PackageUtil.h"
#include "Scripts/Asset/TemplatePoolManager.h"
#include "WebSocketClient.h"

namespace grintax {

namespace {

// Runs work on the main thread, unless the session is gone by then.
void OnMainThread(const std::weak_ptr<GameSession>& session, std::function<void()> work) {
    engine::MainThread::Post([session, work = std::move(work)] {
        if (auto alive = session.lock(); engine::IsAlive(alive)) work();
    });
}

}  // namespace

void GameSession::Start() {
    PoolHitEffect();
    ListenToInput();
    ConnectGameServer();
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
    socket_->OnOpen().Add([self] { OnMainThread(self, [] { engine::Debug::Log("[Game] 已连接游戏服务器"); }); });
    socket_->OnMessage().Add([self](zantrel::IWebSocketClient::Sender, const std::string& text) {
        OnMainThread(self, [text] { engine::Debug::Log("[Game] 服务器消息: " + text); });
    });
    socket_->OnError().Add([self](zantrel::IWebSocketClient::Sender, const zantrel::WebSocketError& error) {
        OnMainThread(self, [message = error.Message()] { engine::Debug::LogWarning("[Game] 游戏服务器连接失败: " + message); });
    });
    socket_->OnClose().Add([self] { OnMainThread(self, [] { engine::Debug::Log("[Game] 游戏服务器连接已关闭"); }); });
    socket_->Connect(url, std::string(kHello));
}

}  // namespace grintax
