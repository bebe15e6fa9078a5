#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace net {

// The worker thread and TLS settings WebSocket connections run on. Only that one thread runs the
// context, which is what keeps each connection's handlers in order. Cores should be
// destroyed before their service; connections still open when it goes are aborted.
class WebSocketService {
public:
    WebSocketService();
    ~WebSocketService();  // stops the worker and joins it

    WebSocketService(const WebSocketService&) = delete;
    WebSocketService& operator=(const WebSocketService&) = delete;

    // The process-wide service, made on first use, stopped at exit.
    static WebSocketService& Default();

    // Post to it, bind I/O objects to it; never run it from another thread.
    boost::asio::io_context& Context() { return context_; }
    // Client TLS: system trust store, peer verification always on.
    boost::asio::ssl::context& Tls() { return tls_; }

    // Connections register how to abort them, so the service can end them all and
    // let the worker run out of work before the context goes.
    std::uint64_t Register(std::function<void()> abort);
    void Unregister(std::uint64_t id);

private:
    std::mutex mutex_;
    std::map<std::uint64_t, std::function<void()>> live_;
    std::uint64_t nextId_ = 1;

    boost::asio::io_context context_;
    boost::asio::ssl::context tls_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::jthread worker_;
};

}  // namespace net
