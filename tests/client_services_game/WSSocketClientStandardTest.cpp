// The standard WebSocket client and the facade, against the in-process server.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ClosedPort.h"
#include "WSSocketClientStandard.h"
#include "WebSocketClient.h"
#include "WebSocketRecorder.h"
#include "WebSocketServerFixture.h"

namespace csgame {
namespace {

using zantrel::WSSocketClientStandard;

class WSSocketClientStandardTest : public WebSocketServerFixture {
protected:
    void SetUp() override {
        WebSocketServerFixture::SetUp();
        recorder.Attach(client);
    }

    // Opens a connection and waits for OnOpen.
    void Open(const std::optional<std::string>& openMessage = std::nullopt) {
        client.Connect(Url(), openMessage);
        ASSERT_TRUE(recorder.WaitFor("open"));
    }

    WebSocketRecorder recorder;
    WSSocketClientStandard client;
};

TEST_F(WSSocketClientStandardTest, FragmentedTextArrivesWhole) {
    struct Case {
        const char* what;
        std::vector<std::string> fragments;
    };
    // 10,000 bytes with a two-byte character split across the first fragment boundary.
    const std::string big = std::string(4095, 'a') + "\xC3\xA9" + std::string(5903, 'b');
    ASSERT_EQ(big.size(), 10000u);
    const std::vector<Case> cases = {
        {"10,000 bytes in three fragments", {big.substr(0, 4096), big.substr(4096, 4096), big.substr(8192)}},
        {"an empty final frame", {"hello", ""}},
    };
    std::vector<std::string> expected;
    std::vector<std::vector<std::string>> parts;
    for (const Case& c : cases) {
        parts.push_back(c.fragments);
        std::string whole;
        for (const auto& f : c.fragments) whole += f;
        expected.push_back("message:" + whole);
    }
    OnServerOpen([parts](const Session& session) {
        for (const auto& p : parts) session->SendFragments(false, p);
    });
    Open();
    ASSERT_TRUE(recorder.WaitFor(expected.back()));
    std::vector<std::string> messages;
    for (const auto& e : recorder.Events())
        if (e.rfind("message:", 0) == 0) messages.push_back(e);
    EXPECT_EQ(messages, expected);
}

TEST_F(WSSocketClientStandardTest, BinaryMessagesAreDropped) {
    OnServerOpen([](const Session& session) {
        session->SendBinary("\x01\x02");
        session->SendText("after");
    });
    Open();
    ASSERT_TRUE(recorder.WaitFor("message:after"));
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "message:after"}));
    EXPECT_NE(recorder.LastSender(), nullptr);
}

TEST_F(WSSocketClientStandardTest, OpenMessageGoesOutFirst) {
    struct Case {
        std::optional<std::string> openMessage;
        std::vector<std::string> serverSees;
    };
    const std::vector<Case> cases = {
        {"hello", {"hello", "next"}},
        {"", {"", "next"}},  // an empty open message is still sent
        {std::nullopt, {"next"}},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(mutex_);
            received.clear();
        }
        WebSocketRecorder events;  // outlives the client that raises into it
        WSSocketClientStandard one;
        events.Attach(one);
        one.Connect(Url(), c.openMessage);
        ASSERT_TRUE(events.WaitFor("open"));
        EXPECT_TRUE(one.Send("next"));
        ASSERT_TRUE(WaitServer([&] { return received.size() == c.serverSees.size(); }));
        std::vector<std::string> seen;
        for (const auto& r : received) {
            EXPECT_FALSE(r.binary);
            seen.push_back(r.data);
        }
        EXPECT_EQ(seen, c.serverSees);
        one.Close();
        ASSERT_TRUE(events.WaitFor("close"));
    }
}

TEST_F(WSSocketClientStandardTest, SendsCopyTheBytesAndKeepCallOrder) {
    EXPECT_FALSE(client.Send("before connect"));
    Open();
    std::vector<std::uint8_t> buffer = {1, 2, 3, 4, 5};
    EXPECT_TRUE(client.Send(buffer, 3));
    buffer.assign(buffer.size(), 0xEE);  // copied before Send returned
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(client.Send("m" + std::to_string(i)));
    EXPECT_THROW(client.Send(buffer, 6), std::out_of_range);
    EXPECT_THROW(client.Send(buffer, -1), std::out_of_range);
    ASSERT_TRUE(WaitServer([&] { return received.size() == 51; }));
    EXPECT_TRUE(received[0].binary);
    EXPECT_EQ(received[0].data, std::string("\x01\x02\x03"));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(received[i + 1].data, "m" + std::to_string(i));
}

TEST_F(WSSocketClientStandardTest, ServerCloseIsEchoedWithItsStatus) {
    Open();
    ASSERT_TRUE(WaitServer([&] { return session_ != nullptr; }));
    ServerSession()->Close(1001, "going away");
    ASSERT_TRUE(recorder.WaitFor("close"));
    ASSERT_TRUE(WaitServer([&] { return !closes.empty(); }));
    EXPECT_EQ(closes[0].first, 1001) << closes[0].second;
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(client.isInit());
    EXPECT_FALSE(client.State().has_value());  // released
    EXPECT_FALSE(logs.Contains("[Error] PerfClose:"));
}

TEST_F(WSSocketClientStandardTest, RefusedConnectionRaisesTheErrorThenCloses) {
    testsupport::ClosedPort closed;
    const std::string url = "ws://127.0.0.1:" + std::to_string(closed.Port()) + "/ws";
    client.Connect(url, "hello");
    ASSERT_TRUE(recorder.WaitFor("close"));
    std::vector<std::string> events = recorder.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind(std::string("error:") + WSSocketClientStandard::kErrorPrefix, 0), 0u) << events[0];
    EXPECT_EQ(events[1], "close");
    // The closing handshake on the never-opened socket fails and is logged.
    EXPECT_TRUE(logs.Contains("[Error] PerfClose:", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("[WEB]WSSocketClientStandard Connect to: " + url));
    EXPECT_TRUE(logs.Contains("WS Opening:hello"));
    EXPECT_EQ(client.uri(), url);
}

TEST_F(WSSocketClientStandardTest, CloseTwiceGivesOneCloseEvent) {
    Open();
    client.Close();
    client.Close();
    ASSERT_TRUE(recorder.WaitFor("close"));
    client.Close();  // the close path has run: nothing more
    ASSERT_TRUE(WaitServer([&] { return !closes.empty(); }));
    EXPECT_EQ(closes[0], (std::pair<std::uint16_t, std::string>{1000, "手动关闭"}));

    // A second connection's close proves no stray close of the first is still on its way.
    client.Connect(Url(), std::nullopt);
    ASSERT_TRUE(recorder.WaitFor("open", 2));
    client.Close();
    ASSERT_TRUE(recorder.WaitFor("close", 2));
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"open", "close", "open", "close"}));
}

TEST_F(WSSocketClientStandardTest, QuickConnectsOpenOneSocket) {
    client.Connect(Url(), "first");
    client.Connect(Url(), "second");  // the first is already connecting
    ASSERT_TRUE(recorder.WaitFor("open"));
    client.Connect(Url(), "third");  // open: nothing either
    ASSERT_TRUE(WaitServer([&] { return received.size() == 1; }));
    client.Close();
    ASSERT_TRUE(recorder.WaitFor("close"));
    ASSERT_TRUE(WaitServer([&] { return !closes.empty(); }));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(received[0].data, "first");
}

TEST_F(WSSocketClientStandardTest, CloseRightAfterConnectIsNotLost) {
    client.Connect(Url(), "hello");
    client.Close();
    ASSERT_TRUE(recorder.WaitFor("close"));
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{"close"});
    EXPECT_FALSE(client.isInit());
    EXPECT_FALSE(logs.Contains("[Error] PerfClose:"));

    // The client is free for a new connection.
    Open();
    EXPECT_TRUE(client.Send("x"));
}

TEST_F(WSSocketClientStandardTest, BadAddressFailsAtOnce) {
    EXPECT_THROW(client.Connect("not a url", std::nullopt), std::invalid_argument);
    EXPECT_FALSE(client.State().has_value());
    EXPECT_FALSE(client.isInit());
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(WSSocketClientStandardTest, ThrowingMessageHandlerIsReportedOnceAndCloses) {
    OnServerOpen([](const Session& session) { session->SendText("boom"); });
    client.OnMessage().Add(
        [](zantrel::IWebSocketClient::Sender, const std::string&) { throw std::runtime_error("bad handler"); });
    Open();
    ASSERT_TRUE(recorder.WaitFor("close"));
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::string>{"open", "message:boom",
                                        std::string("error:") + WSSocketClientStandard::kErrorPrefix + "bad handler",
                                        "close"}));
}

TEST_F(WSSocketClientStandardTest, InvalidUtf8FromTheServerNeverReachesHandlersRaw) {
    // The WebSocket layer fails such a text frame (close 1007) before it becomes a message.
    OnServerOpen([](const Session& session) { session->SendText("ok\xFF"); });
    Open();
    ASSERT_TRUE(recorder.WaitFor("close"));
    std::vector<std::string> events = recorder.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].rfind(std::string("error:") + WSSocketClientStandard::kErrorPrefix, 0), 0u) << events[1];
    ASSERT_TRUE(WaitServer([&] { return !closes.empty(); }));
    EXPECT_EQ(closes[0].first, 1007);
}

TEST_F(WSSocketClientStandardTest, FacadeForwardsEverything) {
    echo = true;
    WebSocketRecorder events;
    zantrel::WebSocketClient facade;
    events.Attach(facade);
    facade.Connect(Url(), "ping");
    ASSERT_TRUE(events.WaitFor("message:ping"));
    std::vector<std::uint8_t> bytes = {'b', 'i', 'n'};
    EXPECT_TRUE(facade.Send(bytes, 3));  // echoed as binary: dropped
    EXPECT_TRUE(facade.Send("pong"));
    ASSERT_TRUE(events.WaitFor("message:pong"));
    facade.Close();
    ASSERT_TRUE(events.WaitFor("close"));
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"open", "message:ping", "message:pong", "close"}));
    EXPECT_NE(events.LastSender(), nullptr);
}

}  // namespace
}  // namespace csgame
