// The mini-game WebSocket client over the platform socket's recording fake and its local socket.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LocalMiniGameSocket.h"
#include "LogCapture.h"
#include "RecordingMiniGameSocket.h"
#include "WSSocketClientWeChat.h"
#include "WebSocketRecorder.h"
#include "WebSocketServerFixture.h"

namespace csgame {
namespace {

using outside::MiniGameSocketMessage;
using outside::MiniGameSocketState;
using outside::RecordingMiniGameSocket;
using zantrel::WSSocketClientWeChat;

class WSSocketClientWeChatTest : public ::testing::Test {
protected:
    void SetUp() override { recorder.Attach(client); }

    std::vector<RecordingMiniGameSocket::Sent> Sent() { return socket->sent(); }

    engine::LogCapture logs;
    std::shared_ptr<RecordingMiniGameSocket> socket = std::make_shared<RecordingMiniGameSocket>();
    WebSocketRecorder recorder;
    WSSocketClientWeChat client{RecordingMiniGameSocket::FactoryFor(socket)};
};

TEST_F(WSSocketClientWeChatTest, OpenSendsTheOpenMessageAsBinary) {
    EXPECT_FALSE(client.Send("no socket yet"));
    client.Connect("ws://game.test/room", "hello");
    EXPECT_EQ(socket->url(), "ws://game.test/room");
    EXPECT_EQ(socket->connects(), 1);
    EXPECT_TRUE(logs.Contains("[WEB]WSSocketClientWeChat Connect to: ws://game.test/room"));
    EXPECT_FALSE(client.Send("not open yet"));

    socket->Open();
    EXPECT_TRUE(logs.Contains("[WEB]WSSocketClientWeChat OnOpen"));
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{"open"});
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(Sent()[0].binary);
    EXPECT_EQ(Sent()[0].data, "hello");
}

TEST_F(WSSocketClientWeChatTest, EmptyOpenMessageIsNotSent) {
    client.Connect("ws://game.test/room", "");
    socket->Open();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(WSSocketClientWeChatTest, EverythingGoesOutAsBinary) {
    client.Connect("ws://game.test/room", std::nullopt);
    socket->Open();
    EXPECT_TRUE(client.Send("文字"));
    std::vector<std::uint8_t> bytes = {9, 8, 7, 6};
    EXPECT_TRUE(client.Send(bytes, 2));
    EXPECT_THROW(client.Send(bytes, 5), std::out_of_range);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(Sent()[0].binary);
    EXPECT_EQ(Sent()[0].data, "文字");
    EXPECT_TRUE(Sent()[1].binary);
    EXPECT_EQ(Sent()[1].data, std::string("\x09\x08"));
}

TEST_F(WSSocketClientWeChatTest, ReceivedMessagesBecomeText) {
    struct Case {
        const char* what;
        MiniGameSocketMessage message;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"binary as Base64", {true, std::string("\x00\xFF\x10", 3)}, "AP8Q"},
        {"text as UTF-8", {false, "房间"}, "房间"},
        {"invalid UTF-8 with replacement characters", {false, "a\xC3(b\xFF"}, "a\xEF\xBF\xBD(b\xEF\xBF\xBD"},
    };
    client.Connect("ws://game.test/room", std::nullopt);
    socket->Open();
    for (const Case& c : cases) {
        socket->Receive(c.message);
        EXPECT_EQ(recorder.Events().back(), "message:" + c.text) << c.what;
    }
    EXPECT_EQ(recorder.LastSender(), socket.get());
}

TEST_F(WSSocketClientWeChatTest, FailuresBecomeErrorEvents) {
    client.Connect("ws://game.test/room", std::nullopt);
    client.OnMessage().Add(
        [](zantrel::IWebSocketClient::Sender, const std::string&) { throw std::runtime_error("bad handler"); });
    socket->Open();
    socket->Receive({false, "x"});
    EXPECT_EQ(recorder.Events().back(), "error:bad handler");

    socket->Fail("network down");
    EXPECT_EQ(recorder.Events().back(), "error:network down");
    EXPECT_TRUE(logs.Contains("WSSocketClientWeChat OnError: network down", engine::LogType::Error));
}

TEST_F(WSSocketClientWeChatTest, CloseOnlyWhileNotClosed) {
    client.Close();  // no socket: nothing
    client.Connect("ws://game.test/room", std::nullopt);
    socket->Open();
    client.Close();
    ASSERT_EQ(socket->closes().size(), 1u);
    socket->Closed(1000, "");
    EXPECT_EQ(recorder.Events().back(), "close");
    EXPECT_TRUE(logs.Contains("WSSocketClientWeChat OnClose"));
    client.Close();  // closed: not asked again
    EXPECT_EQ(socket->closes().size(), 1u);
    EXPECT_EQ(client.State(), MiniGameSocketState::Closed);
}

using LocalMiniGameSocketTest = WebSocketServerFixture;

TEST_F(LocalMiniGameSocketTest, TalksToARealServer) {
    echo = true;
    WebSocketRecorder recorder;
    WSSocketClientWeChat client;  // the local socket stand-in
    recorder.Attach(client);
    client.Connect(Url(), "hi");
    ASSERT_TRUE(recorder.WaitFor("open"));
    ASSERT_TRUE(recorder.WaitFor("message:aGk="));  // echoed binary, as Base64
    ASSERT_TRUE(WaitServer([&] { return !received.empty(); }));
    EXPECT_TRUE(received[0].binary);
    EXPECT_EQ(received[0].data, "hi");
    client.Close();
    ASSERT_TRUE(recorder.WaitFor("close"));
    ASSERT_TRUE(WaitServer([&] { return !closes.empty(); }));
    EXPECT_EQ(closes[0].first, 1000);
}

}  // namespace
}  // namespace csgame
