#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zantrel::perfanalyzer {

// A multicast event that any thread may subscribe to, unsubscribe from and raise. Handlers run
// on the raising thread, outside the lock, in subscription order.
template <class... Args>
class PrefWebSocketEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Add(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++last_, std::make_shared<Handler>(std::move(handler)));
        return last_;
    }
    bool Remove(Token token) {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == token) {
                handlers_.erase(it);
                return true;
            }
        return false;
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }
    void Invoke(const Args&... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            for (const auto& entry : handlers_) snapshot.push_back(entry.second);
        }
        for (const auto& handler : snapshot) (*handler)(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> handlers_;
    Token last_ = 0;
};

// The analyzer's WebSocket client: it connects, sends a greeting text at once, raises OnMessage
// for each whole text message (binary messages are ignored), sends text and binary messages and
// closes. Events are raised on the connection's worker thread. No reconnection.
class IPrefWebSocketClient {
public:
    virtual ~IPrefWebSocketClient() = default;

    PrefWebSocketEvent<> OnOpen;
    PrefWebSocketEvent<std::string> OnMessage;
    PrefWebSocketEvent<std::string> OnError;
    PrefWebSocketEvent<> OnClose;

    virtual void Connect(const std::string& url, const std::string& openMessage) = 0;
    // False (nothing sent) when the connection is not open.
    virtual bool Send(const std::string& message) = 0;
    // The first `count` bytes, copied before the call returns; false when the connection is not
    // open or count does not lie in 0..bytes.size().
    virtual bool Send(std::span<const std::uint8_t> bytes, int count) = 0;
    virtual void Close() = 0;
};

}  // namespace zantrel::perfanalyzer
