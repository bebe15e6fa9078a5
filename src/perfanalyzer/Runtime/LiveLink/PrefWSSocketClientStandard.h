#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Runtime/LiveLink/IPrefWebSocketClient.h"
#include "WebSocketCore.h"

namespace zantrel::perfanalyzer {

// The client over the platform's RFC 6455 connection. A message longer than 64 KiB ends the
// connection with close status 1009. Thread-safe.
class PrefWSSocketClientStandard : public IPrefWebSocketClient {
public:
    static constexpr std::size_t kMaxMessageBytes = 64u * 1024u;

    PrefWSSocketClientStandard() = default;
    ~PrefWSSocketClientStandard() override;

    void Connect(const std::string& url, const std::string& connentMessage) override;
    void Open(const std::string& openMessage);
    bool Send(const std::string& mess) override;
    bool Send(std::span<const std::uint8_t> bytes, int count) override;
    // Close(1000, "手动关闭").
    void Close() override;
    // Only while a connection was started and not yet closed; OnClose follows once the
    // connection has ended.
    void Close(int closeStatus, const std::string& statusDescription);

private:
    std::mutex mutex_;
    std::string uri_;
    bool isInit_ = false;
    std::string errorText_;
    std::unique_ptr<net::WebSocketCore> ws_;  // last: destroyed (and its events ended) first
};

}  // namespace zantrel::perfanalyzer
