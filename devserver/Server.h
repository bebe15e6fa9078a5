#pragma once

#include "FaultTable.h"
#include "HoldGate.h"
#include "RequestLog.h"
#include "Router.h"
#include "ServerOptions.h"
#include "WebSocketEndpoint.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace devserver {

class StaticContent;
class WebSocketServer;

// The local servers on 127.0.0.1: HTTP endpoints and static content, WebSocket
// endpoints, scriptable faults and a request log. Tests run it in-process on port 0.
//
// Requests are answered in this order: the fault of the path (hold, delay, drop,
// status), the route, the static content, 404. Endpoints run on the connection's
// thread, several at once; an endpoint that throws is answered 500 (400 for bad JSON).
class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();  // Stop

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // method "*" takes any method; path exact or a prefix ending in "*".
    // Routes may be added before or after Start.
    void Route(std::string method, std::string path, Handler handler);
    void RouteWebSocket(std::string path, WebSocketEndpoint endpoint);

    // Binds both ports and starts serving; throws std::runtime_error when a port
    // cannot be bound.
    void Start();
    // Lets held requests go, stops both servers and joins their threads.
    void Stop();

    int Port() const { return port_; }
    int WebSocketPort() const;
    std::string Url(std::string_view path = "/") const;           // http://127.0.0.1:<port><path>
    std::string WebSocketUrl(std::string_view path = "/") const;  // ws://127.0.0.1:<port><path>

    // Range support of the static content (ServerOptions::ranges), switchable while serving.
    void SetRanges(bool on) { ranges_.store(on); }

    FaultTable& Faults() { return faults_; }
    HoldGate& Holds() { return holds_; }
    RequestLog& Log() { return log_; }

    void SetFault(const std::string& path, Fault fault) { faults_.Set(path, std::move(fault)); }
    void Release(const std::string& path) { holds_.Release(path); }
    bool WaitForHeld(const std::string& path, std::size_t count = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return holds_.WaitForHeld(path, count, timeout);
    }

private:
    class Http;

    ServerOptions options_;
    Router router_;
    FaultTable faults_;
    HoldGate holds_;
    RequestLog log_;
    std::unique_ptr<StaticContent> content_;
    std::unique_ptr<WebSocketServer> webSockets_;
    std::unique_ptr<Http> http_;
    int port_ = 0;
    std::atomic<bool> ranges_{true};
};

}  // namespace devserver
