#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace devserver {

struct ServerOptions {
    int port = 0;                   // HTTP; 0 picks a free port
    int webSocketPort = 0;          // WebSocket; 0 picks a free port
    std::filesystem::path content;  // a built CDN tree served under its relative paths; empty: none
    // Called once per answered request with "METHOD /path status" (no query, no body), on the
    // connection's thread; a dropped connection gives status "-". Empty: no access log.
    std::function<void(const std::string& line)> accessLog;
    // The content answers "Range: bytes=..." with 206 and the part; off, it sends the whole
    // file with 200, as a server without Range support does.
    bool ranges = true;
};

}  // namespace devserver
