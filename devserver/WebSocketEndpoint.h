#pragma once

#include "WebSocketSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace devserver {

// Handlers of one WebSocket path, called on the WebSocket server's thread; they
// must not block. Unset members are skipped.
struct WebSocketEndpoint {
    std::function<void(const std::shared_ptr<WebSocketSession>&)> onOpen;
    std::function<void(const std::shared_ptr<WebSocketSession>&, bool binary, std::string data)> onMessage;
    // status and description of the client's close frame; 0 and the error text when
    // the connection ended without one.
    std::function<void(const std::shared_ptr<WebSocketSession>&, std::uint16_t status, std::string description)>
        onClose;
};

}  // namespace devserver
