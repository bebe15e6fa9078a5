#include "support/TempDir.h"
#include "Server.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using devserver::Fault;
using devserver::LoggedRequest;
using devserver::Request;
using devserver::Response;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("GET", "/hello", [this](const Request&) {
            ++helloCalls;
            return Response::Text(std::string(1000, 'h'));
        });
        server.Route("POST", "/json", [](const Request& request) {
            nlohmann::json body = request.Json();
            return Response::Json({{"got", body.at("a")}, {"q", request.Param("q")}}, 201);
        });
        server.Route("GET", "/throws", [](const Request&) -> Response { throw std::runtime_error("broken endpoint"); });
        server.Start();
    }

    httplib::Client Client() {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(20, 0);
        return client;
    }

    std::atomic<int> helloCalls{0};
    devserver::Server server;
};

TEST_F(ServerTest, RoutesAnswerWithJsonAndBadInputIsReported) {
    auto client = Client();
    auto ok = client.Post("/json?q=x%20y", R"({"a": [1, 2]})", "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 201);
    EXPECT_EQ(ok->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(nlohmann::json::parse(ok->body), (nlohmann::json{{"got", {1, 2}}, {"q", "x y"}}));

    auto badJson = client.Post("/json", "{not json", "application/json");
    ASSERT_TRUE(badJson);
    EXPECT_EQ(badJson->status, 400);
    auto throws = client.Get("/throws");
    ASSERT_TRUE(throws);
    EXPECT_EQ(throws->status, 500);
    EXPECT_NE(throws->body.find("broken endpoint"), std::string::npos);
    auto missing = client.Get("/missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(ServerTest, FaultsChangeTheAnswer) {
    struct Case {
        std::string name;
        Fault fault;
        bool answered;  // a response arrived at all
        int status;
        std::size_t bodySize;
        int endpointCalls;
    };
    const std::vector<Case> cases = {
        {"status", Fault{.status = 503}, true, 503, std::string("injected fault").size(), 0},
        {"empty body", Fault{.emptyBody = true}, true, 200, 0, 1},
        {"truncated body", Fault{.truncateAt = 10}, false, 0, 0, 1},
        {"dropped connection", Fault{.drop = true}, false, 0, 0, 0},
        {"short delay", Fault{.delay = 1ms}, true, 200, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helloCalls = 0;
        server.SetFault("/hello", c.fault);
        auto client = Client();
        auto result = client.Get("/hello");
        ASSERT_EQ(static_cast<bool>(result), c.answered) << httplib::to_string(result.error());
        if (c.answered) {
            EXPECT_EQ(result->status, c.status);
            EXPECT_EQ(result->body.size(), c.bodySize);
        }
        EXPECT_EQ(helloCalls, c.endpointCalls);
    }
}

TEST_F(ServerTest, FailTheFirstNRequestsThenAnswer) {
    server.SetFault("/hello", Fault{.status = 500, .firstN = 2});
    auto client = Client();
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) statuses.push_back(client.Get("/hello")->status);
    EXPECT_EQ(statuses, (std::vector<int>{500, 500, 200, 200}));
}

TEST_F(ServerTest, HeldRequestWaitsForReleaseWithoutBlockingOthers) {
    server.SetFault("/hello", Fault{.hold = true, .firstN = 1});
    std::optional<int> heldStatus;
    std::jthread waiting([&] {
        auto client = Client();
        if (auto result = client.Get("/hello")) heldStatus = result->status;
    });
    ASSERT_TRUE(server.WaitForHeld("/hello"));
    EXPECT_EQ(helloCalls, 0);
    auto other = Client().Get("/missing");  // served meanwhile
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);

    server.Release("/hello");
    waiting.join();
    EXPECT_EQ(heldStatus, 200);
    EXPECT_EQ(helloCalls, 1);
}

TEST_F(ServerTest, StopLetsHeldAndDelayedRequestsGo) {
    server.SetFault("/hello", Fault{.hold = true});
    server.SetFault("/slow", Fault{.delay = 1h});
    std::jthread a([&] { Client().Get("/hello"); });
    std::jthread b([&] { Client().Get("/slow"); });
    ASSERT_TRUE(server.WaitForHeld("/hello"));
    ASSERT_TRUE(server.Log().WaitForCount("/slow", 1, 10s));
    server.Stop();  // returns only once both request threads were joined
    a.join();
    b.join();
    EXPECT_EQ(server.Log().Count("/hello"), 1u);
}

TEST_F(ServerTest, LogRecordsWhatArrivedAndWhatWasAnswered) {
    server.SetFault("/gone", Fault{.drop = true});
    auto client = Client();
    client.Post("/json?q=1", httplib::Headers{{"X-Trace", "t-1"}}, R"({"a": 1})", "application/json");
    client.Get("/gone");

    std::vector<LoggedRequest> log = server.Log().Entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/json");
    EXPECT_EQ(log[0].query, "q=1");
    EXPECT_EQ(log[0].body, R"({"a": 1})");
    EXPECT_EQ(log[0].status, 201);
    EXPECT_FALSE(log[0].faulted);
    bool traced = false;
    for (const auto& [name, value] : log[0].headers) traced |= name == "X-Trace" && value == "t-1";
    EXPECT_TRUE(traced);
    EXPECT_EQ(log[1].path, "/gone");
    EXPECT_EQ(log[1].status, LoggedRequest::kDropped);
    EXPECT_TRUE(log[1].faulted);

    server.Log().Clear();
    EXPECT_TRUE(server.Log().Entries().empty());
}

TEST_F(ServerTest, ChunkedAnswerHasNoLengthButTheWholeBody) {
    server.Route("GET", "/stream", [](const Request&) {
        Response response = Response::Text(std::string(5000, 's'));
        response.chunked = true;
        return response;
    });
    auto result = Client().Get("/stream");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_header("Content-Length"));
    EXPECT_EQ(result->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_EQ(result->body, std::string(5000, 's'));
}

TEST(ServerContent, ServesTheContentFolderBehindTheRoutes) {
    namespace fs = std::filesystem;
    const testsupport::TempDir scratch("devserver-content");
    const fs::path root = scratch.path();
    fs::create_directories(root / "StreamingAssets/tree");
    std::ofstream(root / "StreamingAssets/tree/base.txt") << "table";
    devserver::Server server(devserver::ServerOptions{.content = root});
    server.Route("GET", "/StreamingAssets/tree/routed.txt", [](const Request&) { return Response::Text("routed"); });
    server.Start();
    httplib::Client client("127.0.0.1", server.Port());
    EXPECT_EQ(client.Get("/StreamingAssets/tree/base.txt")->body, "table");
    EXPECT_EQ(client.Get("/StreamingAssets/tree/routed.txt")->body, "routed");
    EXPECT_EQ(client.Get("/StreamingAssets/tree/none.txt")->status, 404);
    server.Stop();
}

TEST_F(ServerTest, SlowCorruptedAndStalledBodies) {
    // A byte flipped in place; the whole body still arrives.
    server.SetFault("/hello", Fault{.corruptAt = 3, .firstN = 1});
    auto corrupted = Client().Get("/hello");
    ASSERT_TRUE(corrupted);
    std::string expected(1000, 'h');
    expected[3] = static_cast<char>(~static_cast<unsigned char>('h'));
    EXPECT_EQ(corrupted->body, expected);

    // 1000 bytes at 4000 bytes/s take about a quarter of a second.
    server.SetFault("/hello", Fault{.bytesPerSecond = 4000, .firstN = 1});
    const auto started = std::chrono::steady_clock::now();
    auto slow = Client().Get("/hello");
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->body, std::string(1000, 'h'));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);

    // 100 bytes, then nothing: the client's read limit ends the request with what came.
    server.SetFault("/hello", Fault{.stallAfter = 100, .firstN = 1});
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(0, 300000);
    std::string received;
    auto stalled = client.Get("/hello", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    EXPECT_FALSE(stalled);
    EXPECT_EQ(received, std::string(100, 'h'));
    EXPECT_EQ(Client().Get("/hello")->body, std::string(1000, 'h'));
}

TEST(ServerContent, RangeRequestsOfTheContentGetTheirPartOrTheWholeFileWhenSwitchedOff) {
    namespace fs = std::filesystem;
    const testsupport::TempDir scratch("devserver-range");
    const fs::path root = scratch.path();
    std::ofstream(root / "f.bin", std::ios::binary) << "0123456789";
    devserver::Server server(devserver::ServerOptions{.content = root});
    server.Route("GET", "/routed", [](const Request&) { return Response::Text("0123456789"); });
    server.Start();
    httplib::Client client("127.0.0.1", server.Port());
    auto part = client.Get("/f.bin", {{"Range", "bytes=4-"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "456789");
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 4-9/10");
    // Endpoints are not cut to a range behind their back.
    auto routed = client.Get("/routed", {{"Range", "bytes=4-"}});
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->status, 200);
    EXPECT_EQ(routed->body, "0123456789");
    server.SetRanges(false);
    auto whole = client.Get("/f.bin", {{"Range", "bytes=4-"}});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "0123456789");
    EXPECT_FALSE(whole->has_header("Content-Range"));
    server.Stop();
}

TEST(ServerPorts, TakenPortIsRefusedWithAnError) {
    devserver::Server first;
    first.Start();
    devserver::Server second(devserver::ServerOptions{.port = first.Port()});
    EXPECT_THROW(second.Start(), std::runtime_error);
}

}  // namespace
