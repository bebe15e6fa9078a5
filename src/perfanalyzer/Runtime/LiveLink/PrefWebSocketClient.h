#pragma once

#include <memory>

#include "Runtime/LiveLink/IPrefWebSocketClient.h"

namespace zantrel::perfanalyzer {

// The live link's WebSocket client: relays the events of its inner client and forwards the
// calls to it. A closed client is not reopened; make a new one per connection. Thread-safe.
class PrefWebSocketClient {
public:
    PrefWebSocketClient();
    // A given inner client (tests, other transports).
    explicit PrefWebSocketClient(std::unique_ptr<IPrefWebSocketClient> inner);
    ~PrefWebSocketClient();

    PrefWebSocketClient(const PrefWebSocketClient&) = delete;
    PrefWebSocketClient& operator=(const PrefWebSocketClient&) = delete;

    PrefWebSocketEvent<> OnOpen;
    PrefWebSocketEvent<std::string> OnMessage;
    PrefWebSocketEvent<std::string> OnError;
    PrefWebSocketEvent<> OnClose;

    static std::unique_ptr<IPrefWebSocketClient> Create();

    void Connect(const std::string& url, const std::string& openMessage) { innerClient_->Connect(url, openMessage); }
    bool Send(const std::string& message) { return innerClient_->Send(message); }
    bool Send(std::span<const std::uint8_t> bytes, int count) { return innerClient_->Send(bytes, count); }
    void Close() { innerClient_->Close(); }

private:
    std::unique_ptr<IPrefWebSocketClient> innerClient_;
};

}  // namespace zantrel::perfanalyzer
