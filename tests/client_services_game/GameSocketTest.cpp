// The local game message server through the game's own WebSocket client.
#include <gtest/gtest.h>

#include "Server.h"
#include "WebSocketClient.h"
#include "WebSocketRecorder.h"
#include "endpoints/GameSocketEndpoints.h"

namespace csgame {
namespace {

TEST(GameSocketServer, WelcomesThenSendsEveryTextBack) {
    devserver::Server server;
    devserver::RegisterGameSocketEndpoints(server);
    server.Start();
    WebSocketRecorder recorder;
    {
        zantrel::WebSocketClient client;
        recorder.Attach(client);
        client.Connect(server.WebSocketUrl(devserver::GameSocketEndpoints::kPath), std::string(R"({"type":"hello"})"));
        ASSERT_TRUE(recorder.WaitFor(R"(message:{"type":"hello"})"));
        ASSERT_TRUE(client.Send("第二条"));
        ASSERT_TRUE(recorder.WaitFor("message:第二条"));
        client.Close();
        ASSERT_TRUE(recorder.WaitFor("close"));
    }
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::string>{"open", R"(message:{"type":"welcome","server":"grintax-devserver"})",
                                        R"(message:{"type":"hello"})", "message:第二条", "close"}));
    server.Stop();
}

}  // namespace
}  // namespace csgame
