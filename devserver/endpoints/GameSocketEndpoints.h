#pragma once

#include <string>

namespace devserver {

class Server;

// The game's message server on the WebSocket port, path "/game": a new connection gets one
// welcome text, and every message is sent back as it came (text as text, binary as binary), so
// the game code can see its own messages make the round trip.
class GameSocketEndpoints {
public:
    static constexpr const char* kPath = "/game";

    // {"type":"welcome","server":"grintax-devserver"}
    static std::string WelcomeText();
};

void RegisterGameSocketEndpoints(Server& server);

}  // namespace devserver
