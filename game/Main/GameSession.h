#pragma once

#include <memory>
#include <string>

#include "Behaviour.h"

namespace engine {
class GameObject;
}

namespace zantrel {
class WebSocketClient;
}

namespace grintax {

// What the game does once it owns the screen: it keeps its hit effect in the template pool (one
// instance taken, given back and taken again), listens to the gameplay input and talks to the
// game's message server over a WebSocket (the address comes from the channel settings). Each
// step is told on the log with a "[Game]" line. Every 0.5 s it pings the server (which echoes)
// and gives the round trip to the performance analyzer as its ping; every message in and out is
// counted there under its "type". Main thread only; the socket's events are carried to the main
// thread.
class GameSession : public engine::Behaviour {
public:
    static constexpr const char* kHitEffect = "Assets/Bundle/Base/HitEffect.prefab";
    static constexpr const char* kHello = R"({"type":"hello","client":"grintax"})";
    static constexpr double kPingInterval = 0.5;  // s

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PoolHitEffect();
    void ListenToInput();
    void ConnectGameServer();
    void OnServerMessage(const std::string& text);
    void SendPing();

    std::shared_ptr<zantrel::WebSocketClient> socket_;
    bool connected_ = false;
    double lastPing_ = 0.0;
    int pingSeq_ = 0;
};

}  // namespace grintax
