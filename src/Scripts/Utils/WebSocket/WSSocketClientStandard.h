#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IWebSocketClient.h"
#include "WebSocketCore.h"

namespace net {
class WebSocketService;
}

namespace zantrel {

// The standard WebSocket client (RFC 6455) on the network layer's core.
//
// Connect, Send and Close may be called from any thread and return at once. OnOpen,
// OnMessage and OnError are raised on the core's worker thread, OnClose at the end of the
// close path, also on the worker: a handler that touches engine objects posts to the main
// thread itself. The client must not be destroyed from inside its own events.
//
// Per connection: the open message goes out first, OnOpen, whole text messages (binary ones are
// dropped; a text message that is not UTF-8 fails the connection with close 1007), at most one
// OnError, then the close path exactly once (started by Close or by the connection's own end)
// and OnClose.
class WSSocketClientStandard : public IWebSocketClient {
public:
    // The prefix of the error text of a failed connection.
    static constexpr const char* kErrorPrefix = " .Net发生错误";

    WSSocketClientStandard();
    explicit WSSocketClientStandard(net::WebSocketService& service);
    // Drops every connection; no event runs once it returns.
    ~WSSocketClientStandard() override;
    WSSocketClientStandard(const WSSocketClientStandard&) = delete;
    WSSocketClientStandard& operator=(const WSSocketClientStandard&) = delete;

    OpenEvent& OnOpen() override { return onOpen_; }
    MessageEvent& OnMessage() override { return onMessage_; }
    ErrorEvent& OnError() override { return onError_; }
    CloseEvent& OnClose() override { return onClose_; }

    // Does nothing more (after the log line) while a connection is connecting or open.
    // Throws std::invalid_argument, starting nothing, when url is not an absolute ws:// or
    // wss:// URL.
    void Connect(const std::string& url, const std::optional<std::string>& openMessage) override;
    // One text message; false (nothing sent) unless the connection is open. The text is
    // copied before returning, and messages go out whole in call order.
    bool Send(std::string_view message) override;
    // One binary message of the first count bytes; otherwise as above.
    bool Send(std::span<const std::uint8_t> bytes, std::int32_t count) override;
    // Close(1000, "手动关闭").
    void Close() override;
    // Starts the close path of the current connection unless it has been started already.
    void Close(std::uint16_t closeStatus, std::string statusDescription);

    // The current socket's state; none when there is no socket.
    std::optional<net::WebSocketState> State() const;
    std::string uri() const;
    // True from the start of a connection attempt until its close path has been started.
    bool isInit() const;

private:
    struct Connection;

    net::WebSocketEvents EventsFor(Connection* connection);
    void HandleOpen(Connection& connection);
    void HandleMessage(Connection& connection, net::WebSocketMessage message);
    void HandleError(Connection& connection, const std::string& why);
    void HandleClosed(Connection& connection, const net::WebSocketClosed& closed);
    void StartClose(Connection& connection, std::uint16_t status, std::string description);
    void FinishClose(Connection& connection, const std::string& why, bool wasConnecting);
    std::shared_ptr<Connection> Current() const;

    net::WebSocketService& service_;
    OpenEvent onOpen_;
    MessageEvent onMessage_;
    ErrorEvent onError_;
    CloseEvent onClose_;

    mutable std::mutex mutex_;
    std::shared_ptr<Connection> ws_;
    // Earlier connections whose close path may still be running.
    std::vector<std::shared_ptr<Connection>> retired_;
    std::string uri_;
};

}  // namespace zantrel
