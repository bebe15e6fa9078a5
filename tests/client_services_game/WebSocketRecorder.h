#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "IWebSocketClient.h"

namespace csgame {

// Records what a WebSocket client raises ("open", "message:<text>", "error:<text>",
// "close"), from whichever thread raises it.
class WebSocketRecorder {
public:
    template <class Client>
    void Attach(Client& client) {
        client.OnOpen().Add([this] { Add("open"); });
        client.OnMessage().Add([this](zantrel::IWebSocketClient::Sender sender, const std::string& text) {
            {
                std::lock_guard lock(mutex_);
                lastSender_ = sender;
            }
            Add("message:" + text);
        });
        client.OnError().Add([this](zantrel::IWebSocketClient::Sender, const zantrel::WebSocketError& e) {
            Add("error:" + e.Message());
        });
        client.OnClose().Add([this] { Add("close"); });
    }

    void Add(std::string what) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(what));
        changed_.notify_all();
    }

    // Waits (bounded, so a fault fails instead of hanging) until `count` events equal `what`.
    bool WaitFor(const std::string& what, std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), what)) >= count;
        });
    }
    // Waits until some event starts with the prefix.
    bool WaitForPrefix(const std::string& prefix) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::any_of(events_.begin(), events_.end(),
                               [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        });
    }

    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    zantrel::IWebSocketClient::Sender LastSender() {
        std::lock_guard lock(mutex_);
        return lastSender_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    zantrel::IWebSocketClient::Sender lastSender_ = nullptr;
};

}  // namespace csgame
