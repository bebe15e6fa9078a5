#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
// counted there under its "type", and raised as the networking layer's messages (the ping as the
// remote command "InvokeCmdPing").
// Once the analyzer runs the game's own report (after the launch report) it labels it ("server", "scene", "level") and signs it "lobby",
// asks for one asset census and one screenshot, and from then on reports every frame its position
// along a circle of radius kCircleRadius and its pooled objects (recorder "pool"). With the
// socket up it keeps the loss channel "socket": each period's out index rides on the next ping
// (sent at once), and the echo acknowledges it and gives the in index.
// Main thread only; the socket's events are carried to the main thread.
class GameSession : public engine::Behaviour {
public:
    static constexpr const char* kHitEffect = "Assets/Bundle/Base/HitEffect.prefab";
    static constexpr const char* kHello = R"({"type":"hello","client":"grintax"})";
    static constexpr double kPingInterval = 0.5;  // s
    static constexpr float kCircleRadius = 120.0f;
    static constexpr float kCircleSpeed = 0.5f;  // rad/s
    static constexpr const char* kLossChannel = "socket";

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
    void StartAnalyzerReports();
    void ReportFrame();
    void OnOutLossIndex(std::uint16_t index);
    void Send(const std::string& text, const std::string& type);

    std::shared_ptr<zantrel::WebSocketClient> socket_;
    bool connected_ = false;
    double lastPing_ = 0.0;
    int pingSeq_ = 0;
    bool analyzerStarted_ = false;
    bool lossChannel_ = false;
    bool censusTold_ = false;
    std::optional<std::uint16_t> lossOut_;  // the period's out index for the next ping
};

}  // namespace grintax
