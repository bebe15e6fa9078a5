#include "WebSocketService.h"

#include <exception>
#include <string>

#include "NetLog.h"

namespace net {

WebSocketService::WebSocketService()
    : context_(1), tls_(boost::asio::ssl::context::tls_client), work_(boost::asio::make_work_guard(context_)) {
    tls_.set_default_verify_paths();
    tls_.set_verify_mode(boost::asio::ssl::verify_peer);
    worker_ = std::jthread([this] {
        // Handlers catch their own faults; this guard only keeps the thread alive.
        for (;;) {
            try {
                context_.run();
                return;
            } catch (const std::exception& e) {
                net::Log(std::string("WebSocket worker: ") + e.what());
            }
        }
    });
}

WebSocketService::~WebSocketService() {
    std::map<std::uint64_t, std::function<void()>> live;
    {
        std::lock_guard lock(mutex_);
        live.swap(live_);
    }
    for (auto& [id, abort] : live) abort();
    // The aborted operations complete and the worker runs out of work: a context
    // must not be destroyed with operations still queued on it.
    work_.reset();
    if (worker_.joinable()) worker_.join();
}

std::uint64_t WebSocketService::Register(std::function<void()> abort) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = nextId_++;
    live_.emplace(id, std::move(abort));
    return id;
}

void WebSocketService::Unregister(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    live_.erase(id);
}

WebSocketService& WebSocketService::Default() {
    static WebSocketService service;
    return service;
}

}  // namespace net
