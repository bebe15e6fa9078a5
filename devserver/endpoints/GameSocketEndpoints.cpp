/*
 * Greets a new connection with a fixed JSON text, then echoes each message back in the kind it
 * arrived in. The three pieces hang together through one route, and the handlers capture nothing,
 * so connections share no state.
 */
#include "GameSocketEndpoints.h"

#include "Server.h"
#include "WebSocketEndpoint.h"

namespace devserver {

std::string GameSocketEndpoints::WelcomeText() { return R"({"type":"welcome","server":"grintax-devserver"})"; }

void RegisterGameSocketEndpoints(Server& server) {
    WebSocketEndpoint endpoint;
    endpoint.onOpen = [](const std::shared_ptr<WebSocketSession>& session) {
        session->SendText(GameSocketEndpoints::WelcomeText());
    };
    endpoint.onMessage = [](const std::shared_ptr<WebSocketSession>& session, bool binary, std::string data) {
        if (binary) {
            session->SendBinary(std::move(data));
        } else {
            session->SendText(std::move(data));
        }
    };
    server.RouteWebSocket(GameSocketEndpoints::kPath, std::move(endpoint));
}

}  // namespace devserver
