/*
 * Runs the WebSocket client against an in-process server and checks the order of events, the bytes
 * delivered both ways and the close codes. A test sets its greeting hook, connects, and the server
 * runs that hook on the first text it receives, which is the greeting passed to Connect. Client
 * events and server callbacks append to lists shared under one mutex, and the test thread waits on
 * a condition variable until the lists hold what it needs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "Runtime/LiveLink/PrefWebSocketClient.h"
#include "Server.h"

namespace perftest {
namespace {

using zantrel::perfanalyzer::PrefWebSocketClient;
using Session = std::shared_ptr<devserver::WebSocketSession>;

// The in-process server with one path, "/client": `onGreeting` runs on the first text it gets.
class PrefWebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::WebSocketEndpoint endpoint;
        endpoint.onMessage = [this](const Session& session, bool binary, std::string data) {
            // The hook is copied under the lock but called after it is released. It sends to the
            // client, whose events need the same mutex in Add, so holding it while sending could
            // stall both sides.
            std::function<void(const Session&)> hook;
            {
                std::lock_guard lock(mutex_);
                serverGot_.push_back((binary ? "bin:" : "text:") + data);
                // The greeting has just been appended, so a size of 1 marks the first message;
                // later ones are recorded without running the hook.
                if (serverGot_.size() == 1) hook = onGreeting_;
                changed_.notify_all();
            }
            if (hook) hook(session);
        };
        endpoint.onClose = [this](const Session&, std::uint16_t status, std::string description) {
            std::lock_guard lock(mutex_);
            serverCloses_.emplace_back(status, std::move(description));
            changed_.notify_all();
        };
        server_.RouteWebSocket("/client", endpoint);
        server_.Start();
    }
    void TearDown() override { server_.Stop(); }

    // Records the client's events in order.
    void Watch(PrefWebSocketClient& client) {
        client.OnOpen.Add([this] { Add("open", ""); });
        client.OnMessage.Add([this](const std::string& text) { Add("message", text); });
        client.OnError.Add([this](const std::string& error) { Add("error", error); });
        client.OnClose.Add([this] { Add("close", ""); });
    }
    // Every kind goes into the event list, but text is kept for messages alone; the wording of an
    // error is dropped.
    void Add(std::string kind, std::string data) {
        std::lock_guard lock(mutex_);
        events_.push_back(kind);
        if (kind == "message") messages_.push_back(std::move(data));
        changed_.notify_all();
    }
    // The predicate runs with the mutex held, so it may read the lists directly but must not call
    // Events() or Add, which would lock it again. After ten seconds without success the result is
    // false.
    template <class P>
    bool Wait(P done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), done);
    }
    bool WaitEvent(const std::string& kind) {
        return Wait([&] {
            for (const std::string& e : events_)
                if (e == kind) return true;
            return false;
        });
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

    std::function<void(const Session&)> onGreeting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::string> messages_;
    std::vector<std::string> serverGot_;
    std::vector<std::pair<std::uint16_t, std::string>> serverCloses_;
    engine::LogCapture logs_;
    devserver::Server server_;  // last: stopped before the state its handlers write
};

TEST_F(PrefWebSocketClientTest, GreetsThenDeliversWholeTextMessagesAndIgnoresBinary) {
    // The two-byte character occupies offsets 2999 and 3000, so the first cut at 3000 splits it.
    // The first fragment is not valid UTF-8 alone, and text can be checked only once the message
    // is whole.
    const std::string fragmented = std::string(2999, 'a') + "\xC3\xA9" + std::string(6999, 'b');  // 10,000 B
    const std::string oneFrame(4096, 'c');
    // The captured strings are locals; the hook runs once, and the test waits for its last message
    // before leaving their scope.
    onGreeting_ = [&](const Session& session) {
        session->SendBinary("ignored");
        session->SendFragments(false,
                               {fragmented.substr(0, 3000), fragmented.substr(3000, 3000), fragmented.substr(6000)});
        session->SendText(oneFrame);
        session->SendText("last");
    };
    PrefWebSocketClient client;
    Watch(client);
    EXPECT_FALSE(client.Send("too early"));
    client.Connect(server_.WebSocketUrl("/client"), "{\"hello\":1}");
    ASSERT_TRUE(Wait([&] { return messages_.size() >= 3; }));
    {
        // This lock ends with the block, because the waits below take the same mutex.
        std::lock_guard lock(mutex_);
        EXPECT_EQ(serverGot_.at(0), "text:{\"hello\":1}");
        ASSERT_EQ(messages_.size(), 3u);
        EXPECT_EQ(messages_[0], fragmented);
        EXPECT_EQ(messages_[1], oneFrame);
        EXPECT_EQ(messages_[2], "last");
    }

    const std::vector<std::uint8_t> bytes = {1, 2, 0, 4, 5};
    // The count may be shorter than the vector, so 1, 2, 0 are sent; 6 exceeds the five bytes
    // present and is refused.
    EXPECT_TRUE(client.Send(bytes, 3));
    EXPECT_FALSE(client.Send(bytes, 6));
    EXPECT_TRUE(client.Send("text"));
    ASSERT_TRUE(Wait([&] { return serverGot_.size() >= 3; }));
    client.Close();
    ASSERT_TRUE(WaitEvent("close"));
    // The two ends record the close independently, so the client's event does not prove that the
    // server's entry is there yet.
    ASSERT_TRUE(Wait([&] { return !serverCloses_.empty(); }));
    std::lock_guard lock(mutex_);
    // The explicit length, 4 for "bin:" plus 3, keeps the final zero byte, which would otherwise
    // end the string.
    EXPECT_EQ(serverGot_[1], std::string("bin:\x01\x02\x00", 7));
    EXPECT_EQ(serverGot_[2], "text:text");
    EXPECT_EQ(serverCloses_[0].first, 1000);
    EXPECT_EQ(serverCloses_[0].second, "手动关闭");
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "message", "message", "message", "close"}));
}

TEST_F(PrefWebSocketClientTest, ServerCloseRaisesOnCloseOnceAndLaterCallsDoNothing) {
    onGreeting_ = [](const Session& session) { session->Close(1000, "bye"); };
    PrefWebSocketClient client;
    Watch(client);
    client.Close();  // never connected: nothing
    client.Connect(server_.WebSocketUrl("/client"), "hi");
    ASSERT_TRUE(WaitEvent("close"));
    EXPECT_FALSE(client.Send("after"));
    EXPECT_FALSE(client.Send(std::vector<std::uint8_t>{1}, 1));
    // Repeated closing after the server's close must add no second event; the exact list below
    // would show one.
    client.Close();
    client.Close();
    EXPECT_EQ(Events(), (std::vector<std::string>{"open", "close"}));
}

TEST_F(PrefWebSocketClientTest, AMessageAbove64KiBEndsTheConnectionWith1009) {
    // Exactly 65,536 bytes is still accepted. The second message has a first fragment of that size
    // plus one byte, so the limit applies to the assembled message and not to single frames.
    const std::string cap(64 * 1024, 'x');
    onGreeting_ = [&](const Session& session) {
        session->SendText(cap);
        session->SendFragments(false, {cap, "y"});
    };
    PrefWebSocketClient client;
    Watch(client);
    client.Connect(server_.WebSocketUrl("/client"), "hi");
    ASSERT_TRUE(WaitEvent("close"));
    ASSERT_TRUE(Wait([&] { return !serverCloses_.empty(); }));
    std::lock_guard lock(mutex_);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].size(), cap.size());
    EXPECT_EQ(serverCloses_[0].first, 1009);
    EXPECT_EQ(events_, (std::vector<std::string>{"open", "message", "error", "close"}));
}

TEST_F(PrefWebSocketClientTest, AnUnusableAddressIsAnErrorThenClose) {
    PrefWebSocketClient client;
    Watch(client);
    // The http scheme is not a WebSocket address, so no open event occurs, yet close still follows
    // the error: code waiting for close is released on this path too.
    client.Connect("http://127.0.0.1:1/client", "hi");
    ASSERT_TRUE(WaitEvent("close"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"error", "close"}));
    EXPECT_FALSE(client.Send("x"));
}

}  // namespace
}  // namespace perftest
