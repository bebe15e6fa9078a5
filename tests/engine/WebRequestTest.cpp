#include "support/Pump.h"
#include "support/ClosedPort.h"

#include "Behaviour.h"
#include "GameObject.h"
#include "MainThread.h"
#include "Networking/WebRequest.h"
#include "Player.h"
#include "Routine.h"
#include "Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using engine::WebRequest;
using Result = engine::WebRequest::Result;

class Host : public engine::Behaviour {};

// Sends the request from a routine and notes when the routine resumed.
engine::Routine SendAndWait(std::shared_ptr<WebRequest> request, std::shared_ptr<int> resumedInFrame,
                            std::shared_ptr<int> frame) {
    co_await request->SendWebRequest();
    *resumedInFrame = *frame;
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("GET", "/ok", [](const devserver::Request&) {
            devserver::Response response = devserver::Response::Text("fine");
            response.headers.emplace_back("X-Served-By", "devserver");
            return response;
        });
        server.Route("POST", "/echo", [](const devserver::Request& request) {
            return devserver::Response::Text(request.Header("Content-Type") + "|" + request.Header("X-Token") + "|" +
                                             request.body);
        });
        server.Route("GET", "/big",
                     [](const devserver::Request&) { return devserver::Response::Text(std::string(5000, 'b')); });
        server.Start();
        player.emplace(engine::PlayerOptions{});
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }

    void TearDown() override {
        host.reset();
        player.reset();
    }

    // Runs frames until done() holds; between frames it only yields while nothing was posted.
    bool Pump(const std::function<bool()>& done) {
        return testsupport::PumpUntil(
            [&] {
                ++*frame;
                player->RunFrame();
            },
            done);
    }

    // Sends from a routine and runs frames until the routine resumed.
    void SendThroughRoutine(const std::shared_ptr<WebRequest>& request) {
        auto resumed = std::make_shared<int>(-1);
        host->StartRoutine(SendAndWait(request, resumed, frame));
        int sentIn = *frame;
        EXPECT_FALSE(request->isDone());  // the answer comes through the main-thread queue
        ASSERT_TRUE(Pump([&] { return *resumed >= 0; }));
        EXPECT_GT(*resumed, sentIn);
        EXPECT_TRUE(request->isDone());
    }

    std::string Url(const std::string& path) const { return server.Url(path); }

    devserver::Server server;
    std::optional<engine::Player> player;
    std::shared_ptr<Host> host;
    std::shared_ptr<int> frame = std::make_shared<int>(0);
};

TEST_F(WebRequestTest, ResultKindsThroughARoutine) {
    testsupport::ClosedPort closed;
    server.SetFault("/truncated", devserver::Fault{.truncateAt = 3});
    server.Route("GET", "/truncated",
                 [](const devserver::Request&) { return devserver::Response::Text("0123456789"); });
    server.SetFault("/held", devserver::Fault{.hold = true});

    struct Case {
        std::string name;
        std::function<std::shared_ptr<WebRequest>()> make;
        Result result;
        long code;
        std::string error;  // expected error text, or a part of it after "~"
        std::string text;
    };
    const std::vector<Case> cases = {
        {"success", [&] { return WebRequest::Get(Url("/ok")); }, Result::Success, 200, "", "fine"},
        {"not found", [&] { return WebRequest::Get(Url("/missing")); }, Result::ProtocolError, 404,
         "HTTP/1.1 404 Not Found", "not found"},
        {"server error",
         [&] {
             server.SetFault("/ok", devserver::Fault{.status = 503, .firstN = 1});
             return WebRequest::Get(Url("/ok"));
         },
         Result::ProtocolError, 503, "HTTP/1.1 503 Service Unavailable", "injected fault"},
        {"refused", [&] { return WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.Port()) + "/"); },
         Result::ConnectionError, 0, "~onnect", ""},
        {"truncated", [&] { return WebRequest::Get(Url("/truncated")); }, Result::ConnectionError, 0, "~", ""},
        {"time-out",
         [&] {
             auto request = WebRequest::Get(Url("/held"));
             request->SetTimeout(100ms);
             return request;
         },
         Result::ConnectionError, 0, "Request timeout", ""},
        {"above the size cap",
         [&] {
             auto request = WebRequest::Get(Url("/big"));
             request->SetMaxResponseBytes(1000);
             return request;
         },
         Result::DataProcessingError, 200, "~1000 bytes", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<WebRequest> request = c.make();
        SendThroughRoutine(request);
        EXPECT_EQ(request->result(), c.result) << to_string(request->result()) << ": " << request->error();
        EXPECT_EQ(request->responseCode(), c.code);
        if (c.error.starts_with("~")) {
            EXPECT_FALSE(request->error().empty());
            EXPECT_NE(request->error().find(c.error.substr(1)), std::string::npos) << request->error();
        } else {
            EXPECT_EQ(request->error(), c.error);
        }
        EXPECT_EQ(request->text(), c.text);
    }
    server.Release("/held");
}

TEST_F(WebRequestTest, SuccessCarriesHeadersBodyAndProgress) {
    auto request = WebRequest::Get(Url("/big"));
    SendThroughRoutine(request);
    ASSERT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->GetResponseHeader("content-length"), "5000");
    EXPECT_EQ(request->GetResponseHeaders().at("Content-Length"), "5000");
    EXPECT_EQ(request->data().size(), 5000u);
    EXPECT_EQ(request->data()[0], 'b');
    EXPECT_EQ(request->downloadedBytes(), 5000u);
    EXPECT_EQ(request->downloadProgress(), 1.0f);

    auto head = WebRequest::Head(Url("/ok"));
    SendThroughRoutine(head);
    EXPECT_EQ(head->result(), Result::Success);
    EXPECT_EQ(head->GetResponseHeader("X-Served-By"), "devserver");
    EXPECT_TRUE(head->text().empty());
}

TEST_F(WebRequestTest, PostSendsBodyAndHeadersAndRefusesLineBreaks) {
    auto request = WebRequest::Post(Url("/echo"), "{\"a\":1}", "application/json");
    request->SetRequestHeader("X-Token", "first");
    request->SetRequestHeader("x-token", "second");  // replaces, whatever the case
    EXPECT_THROW(request->SetRequestHeader("X-Bad", "a\r\nX-Injected: 1"), std::invalid_argument);
    EXPECT_THROW(request->SetRequestHeader("X-Bad\n", "a"), std::invalid_argument);
    SendThroughRoutine(request);
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->text(), "application/json|second|{\"a\":1}");
    EXPECT_THROW(request->SetRequestHeader("X-Late", "1"), std::logic_error);
    EXPECT_THROW(request->SendWebRequest(), std::logic_error);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
    server.SetFault("/ok", devserver::Fault{.hold = true});
    auto request = WebRequest::Get(Url("/ok"));
    auto resumed = std::make_shared<int>(-1);
    host->StartRoutine(SendAndWait(request, resumed, frame));
    ASSERT_TRUE(server.WaitForHeld("/ok"));
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    ASSERT_TRUE(Pump([&] { return *resumed >= 0; }));
    server.Release("/ok");
    EXPECT_EQ(request->error(), "Request aborted");  // the transport's late answer changes nothing
}

TEST_F(WebRequestTest, ReleasingARunningRequestAbortsItAndFreesItsWaiters) {
    server.SetFault("/ok", devserver::Fault{.hold = true});
    auto request = WebRequest::Get(Url("/ok"));
    std::shared_ptr<engine::WebRequestOperation> operation = request->SendWebRequest();
    ASSERT_TRUE(server.WaitForHeld("/ok"));
    bool completed = false;
    operation->OnCompleted([&](engine::AsyncOperation&) { completed = true; });
    request.reset();
    EXPECT_TRUE(completed);
    EXPECT_EQ(operation->webRequest(), nullptr);
    server.Release("/ok");
    // The abort reaches the transport: its completion arrives and finds no request.
    ASSERT_TRUE(Pump([&] { return server.Log().Entries().back().status != devserver::LoggedRequest::kInProgress; }));
    player->RunFrames(2);
}

}  // namespace
