#include "support/ClosedPort.h"
#include "net/SelfSignedTlsServer.h"

#include "Server.h"
#include "WebSocketCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using devserver::WebSocketSession;
using net::WebSocketState;

constexpr auto kWait = 10s;

// What the client core reported, in order.
class ClientEvents {
public:
    template <class F>
    auto Locked(F f) {
        std::lock_guard lock(mutex_);
        return f();
    }

    net::WebSocketEvents Events() {
        net::WebSocketEvents events;
        events.onOpen = [this] { Add("open"); };
        events.onMessage = [this](net::WebSocketMessage message) {
            std::lock_guard lock(mutex_);
            order_.push_back("message");
            messages_.push_back(std::move(message));
            changed_.notify_all();
        };
        events.onError = [this](std::string error) {
            std::lock_guard lock(mutex_);
            order_.push_back("error");
            errors_.push_back(std::move(error));
            changed_.notify_all();
        };
        events.onClosed = [this](net::WebSocketClosed closed) {
            std::lock_guard lock(mutex_);
            order_.push_back("closed");
            closed_ = std::move(closed);
            changed_.notify_all();
        };
        return events;
    }

    bool WaitOpen() {
        return Wait([&] { return Has("open") || closed_.has_value(); }) && Has("open");
    }
    bool WaitMessages(size_t count) {
        return Wait([&] { return messages_.size() >= count; });
    }
    bool WaitClosed() {
        return Wait([&] { return closed_.has_value(); });
    }

    std::vector<std::string> Order() {
        return Locked([&] { return order_; });
    }
    std::vector<net::WebSocketMessage> Messages() {
        return Locked([&] { return messages_; });
    }
    std::vector<std::string> Errors() {
        return Locked([&] { return errors_; });
    }
    net::WebSocketClosed Closed() {
        return Locked([&] { return closed_.value_or(net::WebSocketClosed{}); });
    }

private:
    void Add(const char* what) {
        std::lock_guard lock(mutex_);
        order_.push_back(what);
        changed_.notify_all();
    }
    bool Has(const std::string& what) const { return std::find(order_.begin(), order_.end(), what) != order_.end(); }
    template <class P>
    bool Wait(P done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWait, done);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> order_;
    std::vector<net::WebSocketMessage> messages_;
    std::vector<std::string> errors_;
    std::optional<net::WebSocketClosed> closed_;
};

class WebSocketCoreTest : public ::testing::Test {
protected:
    struct Seen {
        bool binary;
        std::string data;
    };

    void SetUp() override {
        devserver::WebSocketEndpoint endpoint;
        endpoint.onOpen = [this](const std::shared_ptr<WebSocketSession>& session) {
            std::function<void(const std::shared_ptr<WebSocketSession>&)> hook;
            {
                std::lock_guard lock(mutex_);
                ++opens_;
                session_ = session;
                hook = onOpen_;
                changed_.notify_all();
            }
            if (hook) hook(session);
        };
        endpoint.onMessage = [this](const std::shared_ptr<WebSocketSession>& session, bool binary, std::string data) {
            if (echo_) {
                if (binary)
                    session->SendBinary(data);
                else
                    session->SendText(data);
            }
            std::lock_guard lock(mutex_);
            received_.push_back({binary, std::move(data)});
            changed_.notify_all();
        };
        endpoint.onClose = [this](const std::shared_ptr<WebSocketSession>&, std::uint16_t status,
                                  std::string description) {
            std::lock_guard lock(mutex_);
            serverCloses_.emplace_back(status, std::move(description));
            changed_.notify_all();
        };
        server_.RouteWebSocket("/ws", endpoint);
        server_.Start();
    }

    template <class P>
    bool WaitServer(P done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWait, done);
    }

    void OnServerOpen(std::function<void(const std::shared_ptr<WebSocketSession>&)> hook) {
        std::lock_guard lock(mutex_);
        onOpen_ = std::move(hook);
    }

    std::shared_ptr<WebSocketSession> ServerSession() {
        std::lock_guard lock(mutex_);
        return session_;
    }

    std::string Url() const { return server_.WebSocketUrl("/ws"); }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void(const std::shared_ptr<WebSocketSession>&)> onOpen_;
    std::shared_ptr<WebSocketSession> session_;
    std::atomic<bool> echo_{false};
    int opens_ = 0;
    std::vector<Seen> received_;
    std::vector<std::pair<std::uint16_t, std::string>> serverCloses_;
    devserver::Server server_;  // last: stopped before the state its handlers write
};

TEST_F(WebSocketCoreTest, TextInThreeFragmentsArrivesAsOneMessage) {
    // 10,000 bytes with a two-byte character split across the first fragment boundary.
    std::string text = std::string(2999, 'a') + "\xC3\xA9" + std::string(6999, 'b');
    ASSERT_EQ(text.size(), 10000u);
    OnServerOpen([text](const std::shared_ptr<WebSocketSession>& session) {
        session->SendFragments(false, {text.substr(0, 3000), text.substr(3000, 3000), text.substr(6000)});
    });
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitMessages(1));
    core.Close(1000, "done");
    ASSERT_TRUE(client.WaitClosed());
    auto messages = client.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].binary);
    EXPECT_EQ(messages[0].data, text);
}

TEST_F(WebSocketCoreTest, BinaryFramesBothWaysKeepEveryByte) {
    echo_ = true;
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());

    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i % 256));
    std::vector<char> buffer(bytes.begin(), bytes.end());
    ASSERT_TRUE(core.SendBinary(buffer.data(), buffer.size()));
    std::fill(buffer.begin(), buffer.end(), 'x');  // copied before the call returned
    ASSERT_TRUE(core.SendText("after"));

    ASSERT_TRUE(client.WaitMessages(2));
    auto messages = client.Messages();
    EXPECT_TRUE(messages[0].binary);
    EXPECT_EQ(messages[0].data, bytes);
    EXPECT_FALSE(messages[1].binary);
    EXPECT_EQ(messages[1].data, "after");
    ASSERT_TRUE(WaitServer([&] { return received_.size() == 2; }));
    EXPECT_TRUE(received_[0].binary);
    EXPECT_EQ(received_[0].data, bytes);
}

TEST_F(WebSocketCoreTest, SendsGoOutInCallOrder) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(core.SendText("m" + std::to_string(i) + std::string(i * 10, '.')));
    ASSERT_TRUE(WaitServer([&] { return received_.size() == 200; }));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(received_[i].data, "m" + std::to_string(i) + std::string(i * 10, '.'));
}

// Sends made just before a close are queued with it: every one goes out, in order, before it.
TEST_F(WebSocketCoreTest, SendsMadeRightBeforeACloseGoOutBeforeIt) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(core.SendText("m" + std::to_string(i)));
    core.Close(4002, "after the sends");
    ASSERT_TRUE(client.WaitClosed());
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    ASSERT_EQ(received_.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(received_[i].data, "m" + std::to_string(i));
    EXPECT_EQ(serverCloses_[0].first, 4002);
    EXPECT_TRUE(client.Closed().clean);
}

// Messages and a close queued while an earlier message cannot be written (the server has stopped
// reading): aborting the connection still completes the close exactly once, after onClosed or before.
TEST_F(WebSocketCoreTest, ACloseQueuedBehindAStalledWriteCompletesOnceWhenAborted) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    OnServerOpen([released](const std::shared_ptr<WebSocketSession>&) { released.wait_for(kWait); });
    ClientEvents client;
    auto core = std::make_unique<net::WebSocketCore>(client.Events());
    ASSERT_TRUE(core->Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    // Far more than the socket buffers hold while nobody reads.
    const std::string big(16u * 1024u * 1024u, 'b');
    ASSERT_TRUE(core->SendText(big));
    ASSERT_TRUE(core->SendText(big));
    std::mutex doneMutex;
    std::vector<std::string> done;
    std::promise<void> first;
    core->Close(1000, "bye", [&](std::string why) {
        std::lock_guard lock(doneMutex);
        done.push_back(std::move(why));
        if (done.size() == 1) first.set_value();
    });
    core->Abort();
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(first.get_future().wait_for(kWait), std::future_status::ready);
    release.set_value();
    core.reset();  // no event runs after this
    std::lock_guard lock(doneMutex);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0], "");  // the handshake never happened
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "closed"}));
}

TEST_F(WebSocketCoreTest, ClientCloseCarriesStatusAndText) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    EXPECT_EQ(core.State(), WebSocketState::Open);

    std::optional<std::string> done;
    std::mutex doneMutex;
    core.Close(4001, "手动关闭", [&](std::string why) {
        std::lock_guard lock(doneMutex);
        done = std::move(why);
    });
    EXPECT_FALSE(core.SendText("too late"));
    ASSERT_TRUE(client.WaitClosed());
    {
        std::lock_guard lock(doneMutex);
        ASSERT_TRUE(done.has_value());  // before onClosed
        EXPECT_EQ(*done, "");
    }
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    EXPECT_EQ(serverCloses_[0], (std::pair<std::uint16_t, std::string>{4001, "手动关闭"}));
    net::WebSocketClosed closed = client.Closed();
    EXPECT_TRUE(closed.clean);
    EXPECT_EQ(closed.status, 4001);  // the server echoed it
    EXPECT_EQ(core.State(), WebSocketState::Closed);
    for (auto& e : client.Errors()) ADD_FAILURE() << "client error: " << e;
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "closed"}));
}

TEST_F(WebSocketCoreTest, ServerCloseCarriesStatusAndTextAndIsAnswered) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    ASSERT_TRUE(WaitServer([&] { return session_ != nullptr; }));
    ServerSession()->Close(1001, "going away");

    ASSERT_TRUE(client.WaitClosed());
    net::WebSocketClosed closed = client.Closed();
    EXPECT_EQ(closed.status, 1001);
    EXPECT_EQ(closed.description, "going away");
    EXPECT_TRUE(closed.clean);
    EXPECT_EQ(core.State(), WebSocketState::Closed);
    EXPECT_FALSE(core.SendText("after close"));
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    EXPECT_EQ(serverCloses_[0].first, 1001) << serverCloses_[0].second;  // the close the client answered with
    EXPECT_TRUE(client.Errors().empty());

    std::promise<std::string> later;
    core.Close(1000, "bye", [&](std::string why) { later.set_value(std::move(why)); });
    auto future = later.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(future.get(), "");  // the handshake is already complete
}

TEST_F(WebSocketCoreTest, RefusedConnectionReportsErrorThenClosed) {
    testsupport::ClosedPort closedPort;
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect("ws://127.0.0.1:" + std::to_string(closedPort.Port()) + "/ws"));
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"error", "closed"}));
    EXPECT_NE(client.Errors()[0].find("cannot connect"), std::string::npos) << client.Errors()[0];
    EXPECT_FALSE(client.Closed().clean);
    EXPECT_EQ(client.Closed().status, 0);
    EXPECT_EQ(core.State(), WebSocketState::Closed);
    EXPECT_FALSE(core.SendText("x"));

    std::promise<std::string> done;
    core.Close(1000, "bye", [&](std::string why) { done.set_value(std::move(why)); });
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_NE(future.get(), "");
}

TEST_F(WebSocketCoreTest, SecondConnectOnOneCoreStartsNothing) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    EXPECT_FALSE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    EXPECT_FALSE(core.Connect(Url()));
    core.Close(1000, "");
    ASSERT_TRUE(client.WaitClosed());
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    EXPECT_EQ(opens_, 1);
}

TEST_F(WebSocketCoreTest, TwoQuickConnectsEachGetTheirOwnConnection) {
    echo_ = true;
    ClientEvents first;
    ClientEvents second;
    net::WebSocketCore a(first.Events());
    net::WebSocketCore b(second.Events());
    ASSERT_TRUE(a.Connect(Url()));
    ASSERT_TRUE(b.Connect(Url()));
    ASSERT_TRUE(first.WaitOpen());
    ASSERT_TRUE(second.WaitOpen());
    a.SendText("from a");
    b.SendText("from b");
    ASSERT_TRUE(first.WaitMessages(1));
    ASSERT_TRUE(second.WaitMessages(1));
    EXPECT_EQ(first.Messages()[0].data, "from a");
    EXPECT_EQ(second.Messages()[0].data, "from b");
    EXPECT_TRUE(WaitServer([&] { return opens_ == 2; }));
}

TEST_F(WebSocketCoreTest, MessageAboveTheCapFailsWithClose1009) {
    OnServerOpen([](const std::shared_ptr<WebSocketSession>& session) {
        session->SendText("small");
        session->SendText(std::string(2000, 'x'));
    });
    ClientEvents client;
    net::WebSocketCore::Options options;
    options.maxMessageBytes = 1000;
    net::WebSocketCore core(client.Events(), options);
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "message", "error", "closed"}));
    EXPECT_NE(client.Errors()[0].find("1000"), std::string::npos) << client.Errors()[0];
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    EXPECT_EQ(serverCloses_[0].first, 1009) << serverCloses_[0].second;
}

TEST_F(WebSocketCoreTest, AbortEndsWithoutErrorOrHandshake) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    core.Abort();
    EXPECT_EQ(core.State(), WebSocketState::Aborted);
    ASSERT_TRUE(client.WaitClosed());
    for (auto& e : client.Errors()) ADD_FAILURE() << "client error: " << e;
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "closed"}));
    EXPECT_FALSE(client.Closed().clean);
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));
    EXPECT_EQ(serverCloses_[0].first, 0);  // no close frame reached the server
}

TEST_F(WebSocketCoreTest, PeerThatDropsTheConnectionIsAnError) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitOpen());
    ASSERT_TRUE(WaitServer([&] { return session_ != nullptr; }));
    ServerSession()->Drop();
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "error", "closed"}));
    EXPECT_EQ(core.State(), WebSocketState::Aborted);
}

TEST_F(WebSocketCoreTest, ThrowingMessageHandlerEndsTheConnectionWithAnError) {
    OnServerOpen([](const std::shared_ptr<WebSocketSession>& session) { session->SendText("boom"); });
    ClientEvents client;
    net::WebSocketEvents events = client.Events();
    auto record = events.onMessage;
    events.onMessage = [record](net::WebSocketMessage message) {
        record(message);
        throw std::runtime_error("handler failed on " + message.data);
    };
    net::WebSocketCore core(events);
    ASSERT_TRUE(core.Connect(Url()));
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"open", "message", "error", "closed"}));
    EXPECT_EQ(client.Errors()[0], "handler failed on boom");
}

TEST_F(WebSocketCoreTest, UnknownPathFailsTheHandshake) {
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect(server_.WebSocketUrl("/nowhere")));
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"error", "closed"}));
    EXPECT_NE(client.Errors()[0].find("handshake"), std::string::npos) << client.Errors()[0];
}

TEST_F(WebSocketCoreTest, DestroyingTheCoreFromItsOwnEventIsSafe) {
    OnServerOpen([](const std::shared_ptr<WebSocketSession>& session) { session->SendText("bye"); });
    std::unique_ptr<net::WebSocketCore> core;
    std::promise<void> destroyed;
    net::WebSocketEvents events;
    events.onMessage = [&](net::WebSocketMessage) {
        core.reset();
        destroyed.set_value();
    };
    core = std::make_unique<net::WebSocketCore>(events);
    ASSERT_TRUE(core->Connect(Url()));
    ASSERT_EQ(destroyed.get_future().wait_for(kWait), std::future_status::ready);
    ASSERT_TRUE(WaitServer([&] { return !serverCloses_.empty(); }));  // the abort reached the server
}

TEST(WebSocketCoreUrl, OnlyAbsoluteWebSocketUrlsAreAccepted) {
    for (const std::string url : {"http://127.0.0.1/", "ws://", "ws://:80/", "ws://host:99999/", "ws://host:x/",
                                  "not a url", "ws://user@host/", "ws://ho st/"}) {
        SCOPED_TRACE(url);
        net::WebSocketCore core(net::WebSocketEvents{});
        EXPECT_THROW(core.Connect(url), std::invalid_argument);
        EXPECT_EQ(core.State(), WebSocketState::None);
    }
}

TEST(WebSocketCoreTls, UntrustedCertificateIsRefused) {
    nettest::SelfSignedTlsServer tls;
    ClientEvents client;
    net::WebSocketCore core(client.Events());
    ASSERT_TRUE(core.Connect("wss://127.0.0.1:" + std::to_string(tls.Port()) + "/ws"));
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.Order(), (std::vector<std::string>{"error", "closed"}));
    EXPECT_NE(client.Errors()[0].find("TLS"), std::string::npos) << client.Errors()[0];
}

}  // namespace
