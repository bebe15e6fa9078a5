#include "support/ClosedPort.h"
#include "net/CompletionQueue.h"
#include "net/RawHttpCapture.h"
#include "net/SelfSignedTlsServer.h"

#include "HttpTransport.h"
#include "Server.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using net::HttpError;
using net::HttpRequest;
using net::HttpResponse;

class HttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("*", "/echo", [](const devserver::Request& request) {
            devserver::Response response = devserver::Response::Text(request.method + ":" + request.body);
            response.headers.emplace_back("X-Echo", "yes");
            return response;
        });
        server.Route("GET", "/n/*", [](const devserver::Request& request) {
            return devserver::Response::Text("body of " + request.path);
        });
        server.Route("GET", "/big",
                     [](const devserver::Request&) { return devserver::Response::Text(std::string(10000, 'b')); });
        server.Route("GET", "/big-chunked", [](const devserver::Request&) {
            devserver::Response response = devserver::Response::Text(std::string(10000, 'c'));
            response.chunked = true;
            return response;
        });
        server.Route("GET", "/moved", [](const devserver::Request&) {
            devserver::Response response = devserver::Response::Text("", 302);
            response.headers.emplace_back("Location", "/echo");
            return response;
        });
        server.Start();
    }

    // Sends one request and runs the queue until it completes.
    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> result;
        transport.Send(std::move(request), [&](HttpResponse response) { result = std::move(response); });
        EXPECT_TRUE(queue.RunUntil([&] { return result.has_value(); }));
        return result.value_or(HttpResponse{});
    }

    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = server.Url(path);
        return request;
    }

    devserver::Server server;
    nettest::CompletionQueue queue;  // outlives the transport: shutdown posts into it
    net::HttpTransport transport{queue.Poster()};
};

TEST_F(HttpTransportTest, GetReturnsStatusHeadersAndBody) {
    HttpResponse response = Fetch(Get("/echo"));
    EXPECT_EQ(response.error, HttpError::None) << response.errorText;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.reason, "OK");
    EXPECT_EQ(response.body, "GET:");
    EXPECT_EQ(response.Header("x-echo"), "yes");
    EXPECT_EQ(response.Header("Content-Length"), "4");
}

TEST_F(HttpTransportTest, MethodsAndBodiesReachTheServerAsGiven) {
    struct Case {
        std::string method;
        std::string body;
        std::string expected;  // what /echo answers
    };
    const std::vector<Case> cases = {
        {"GET", "", "GET:"},
        {"HEAD", "", ""},
        {"POST", "", "POST:"},
        {"POST", std::string(3000, 'p'), "POST:" + std::string(3000, 'p')},
        {"PUT", "{\"a\":1}", "PUT:{\"a\":1}"},
        {"PATCH", "x", "PATCH:x"},
        {"DELETE", "", "DELETE:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " with " + std::to_string(c.body.size()) + " body bytes");
        HttpRequest request = Get("/echo");
        request.method = c.method;
        request.body = c.body;
        HttpResponse response = Fetch(request);
        EXPECT_EQ(response.error, HttpError::None) << response.errorText;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, c.expected);
        auto log = server.Log().Entries();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().method, c.method);
        EXPECT_EQ(log.back().body, c.body);
    }
}

TEST_F(HttpTransportTest, HeadersGoOutExactlyAsGivenWithNothingAdded) {
    nettest::RawHttpCapture capture;
    auto wire = capture.Request();
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(capture.Port()) + "/up?x=1";
    request.method = "POST";
    request.body = std::string(5000, 'z');  // large enough that libcurl would ask for 100-continue
    request.headers = {{"Authorization", "token-1"}, {"X-Empty", ""}, {"x-lower", "  spaced value"}};
    HttpResponse response = Fetch(request);
    ASSERT_EQ(response.error, HttpError::None) << response.errorText;
    EXPECT_EQ(response.body, "ok");
    // Only what HTTP/1.1 itself needs (Host, Content-Length) besides the given headers, in their order.
    EXPECT_EQ(wire.get(),
              "POST /up?x=1 HTTP/1.1\r\n"
              "Host: 127.0.0.1:" +
                  std::to_string(capture.Port()) +
                  "\r\n"
                  "Authorization: token-1\r\n"
                  "X-Empty:\r\n"
                  "x-lower:   spaced value\r\n"
                  "Content-Length: 5000\r\n"
                  "\r\n" +
                  std::string(5000, 'z'));
}

TEST_F(HttpTransportTest, HeaderOrMethodWithLineBreakOrNulIsRefusedAndNothingIsSent) {
    struct Case {
        std::string name;
        std::string value;
        std::string method = "GET";
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"X-A", "one\r\nX-Injected: 1", "GET", "contains CR, LF or NUL"},
        {"X-A", "one\ntwo", "GET", "contains CR, LF or NUL"},
        {"X-A", "one\rtwo", "GET", "contains CR, LF or NUL"},
        {"X-A", std::string("one\0two", 7), "GET", "contains CR, LF or NUL"},
        {"X-A\r\nX-B", "v", "GET", "contains CR, LF or NUL"},
        {std::string("X\0A", 3), "v", "GET", "contains CR, LF or NUL"},
        {"", "v", "GET", "empty"},
        {"X A:", "v", "GET", "not a token"},
        {"X-A", "v", "GET\r\nX: y", "contains CR, LF or NUL"},
        {"X-A", "v", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("header \"" + c.name + "\" method \"" + c.method + "\"");
        HttpRequest request = Get("/echo");
        request.method = c.method;
        request.headers = {{c.name, c.value}};
        HttpResponse response = Fetch(request);
        EXPECT_EQ(response.error, HttpError::InvalidRequest);
        EXPECT_NE(response.errorText.find(c.problem), std::string::npos) << response.errorText;
    }
    EXPECT_TRUE(server.Log().Entries().empty());
}

TEST_F(HttpTransportTest, TimeOutEndsAHeldRequest) {
    server.SetFault("/echo", devserver::Fault{.hold = true});
    HttpRequest request = Get("/echo");
    request.timeout = 100ms;
    HttpResponse response = Fetch(request);
    EXPECT_EQ(response.error, HttpError::Timeout);
    EXPECT_FALSE(response.errorText.empty());
    server.Release("/echo");
}

TEST_F(HttpTransportTest, RefusedPortIsAConnectionError) {
    testsupport::ClosedPort closed;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/";
    HttpResponse response = Fetch(request);
    EXPECT_EQ(response.error, HttpError::Connection);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.errorText.empty());
}

TEST_F(HttpTransportTest, BrokenAnswersAreConnectionErrorsWithoutBody) {
    struct Case {
        std::string name;
        devserver::Fault fault;
    };
    const std::vector<Case> cases = {
        {"truncated body", devserver::Fault{.truncateAt = 4000}},
        {"truncated before any body byte", devserver::Fault{.truncateAt = 0}},
        {"dropped connection", devserver::Fault{.drop = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFault("/big", c.fault);
        HttpResponse response = Fetch(Get("/big"));
        EXPECT_EQ(response.error, HttpError::Connection);
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(response.errorText.empty());
    }
}

TEST_F(HttpTransportTest, ServerStatusIsAResponseNotAnError) {
    server.SetFault("/echo", devserver::Fault{.status = 503, .firstN = 1});
    HttpResponse failed = Fetch(Get("/echo"));
    EXPECT_EQ(failed.error, HttpError::None);
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.reason, "Service Unavailable");
    HttpResponse next = Fetch(Get("/echo"));
    EXPECT_EQ(next.status, 200);
}

TEST_F(HttpTransportTest, SizeCapRefusesLargerBodiesWithAndWithoutLength) {
    for (const std::string path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        HttpRequest request = Get(path);
        request.maxResponseBytes = 4096;
        HttpResponse response = Fetch(request);
        EXPECT_EQ(response.error, HttpError::TooLarge);
        EXPECT_NE(response.errorText.find("4096"), std::string::npos) << response.errorText;
        EXPECT_TRUE(response.body.empty());

        request.maxResponseBytes = 10000;  // exactly the size is allowed
        HttpResponse whole = Fetch(request);
        EXPECT_EQ(whole.error, HttpError::None) << whole.errorText;
        EXPECT_EQ(whole.body.size(), 10000u);
    }
}

TEST_F(HttpTransportTest, ProgressCountsTheBodyBytes) {
    std::optional<HttpResponse> result;
    auto transfer = transport.Send(Get("/big"), [&](HttpResponse response) { result = std::move(response); });
    ASSERT_TRUE(queue.RunUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(transfer->IsDone());
    EXPECT_EQ(transfer->BytesReceived(), 10000u);
    EXPECT_EQ(transfer->ExpectedBytes(), 10000u);
}

TEST_F(HttpTransportTest, AbortCompletesOnceAsAborted) {
    server.SetFault("/echo", devserver::Fault{.hold = true});
    int completions = 0;
    std::optional<HttpResponse> result;
    auto transfer = transport.Send(Get("/echo"), [&](HttpResponse response) {
        ++completions;
        result = std::move(response);
    });
    ASSERT_TRUE(server.WaitForHeld("/echo"));
    EXPECT_FALSE(transfer->IsDone());
    transfer->Abort();
    ASSERT_TRUE(queue.RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, HttpError::Aborted);
    EXPECT_EQ(result->errorText, "Request aborted");
    EXPECT_TRUE(transfer->IsDone());

    transfer->Abort();  // after completion: nothing more
    server.Release("/echo");
    HttpResponse after = Fetch(Get("/n/after"));  // the transport goes on
    EXPECT_EQ(after.body, "body of /n/after");
    queue.RunPending();
    EXPECT_EQ(completions, 1);
}

TEST_F(HttpTransportTest, HundredParallelRequestsAllCompleteWithTheirOwnBody) {
    constexpr int kCount = 100;
    std::vector<std::optional<HttpResponse>> results(kCount);
    int done = 0;
    for (int i = 0; i < kCount; ++i) {
        transport.Send(Get("/n/" + std::to_string(i)), [&, i](HttpResponse response) {
            results[i] = std::move(response);
            ++done;
        });
    }
    ASSERT_TRUE(queue.RunUntil([&] { return done == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(results[i].has_value());
        EXPECT_EQ(results[i]->error, HttpError::None) << i << ": " << results[i]->errorText;
        EXPECT_EQ(results[i]->body, "body of /n/" + std::to_string(i));
    }
    EXPECT_EQ(server.Log().Entries().size(), static_cast<size_t>(kCount));
}

TEST_F(HttpTransportTest, RedirectIsNotFollowed) {
    HttpResponse response = Fetch(Get("/moved"));
    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.Header("Location"), "/echo");
    EXPECT_EQ(server.Log().Count("/echo"), 0u);
}

TEST_F(HttpTransportTest, OnlyHttpAndHttpsUrlsAreFetched) {
    for (const std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        HttpRequest request;
        request.url = url;
        EXPECT_EQ(Fetch(request).error, HttpError::InvalidRequest);
    }
}

TEST_F(HttpTransportTest, UntrustedCertificateIsRefused) {
    nettest::SelfSignedTlsServer tls;
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(tls.Port()) + "/";
    HttpResponse response = Fetch(request);
    EXPECT_EQ(response.error, HttpError::Connection);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_NE(response.errorText.find("certificate"), std::string::npos) << response.errorText;
}

TEST_F(HttpTransportTest, ThrowingCompletionIsLoggedAndOthersStillRun) {
    std::vector<std::string> logged;
    std::optional<net::HttpTransport> local;
    local.emplace(queue.Poster(), [&](std::string_view line) { logged.emplace_back(line); });
    bool second = false;
    local->Send(Get("/echo"), [](HttpResponse) { throw std::runtime_error("boom"); });
    local->Send(Get("/echo"), [&](HttpResponse) { second = true; });
    ASSERT_TRUE(queue.RunUntil([&] { return second && !logged.empty(); }));
    EXPECT_NE(logged.front().find("boom"), std::string::npos);
    local.reset();
}

TEST(HttpTransportShutdown, RequestsInFlightCompleteAsAbandonedConnectionErrors) {
    devserver::Server server;
    server.SetFault("/held", devserver::Fault{.hold = true});
    server.Start();
    nettest::CompletionQueue queue;
    std::optional<HttpResponse> result;
    {
        net::HttpTransport transport(queue.Poster());
        HttpRequest request;
        request.url = server.Url("/held");
        transport.Send(request, [&](HttpResponse response) { result = std::move(response); });
        ASSERT_TRUE(server.WaitForHeld("/held"));
    }
    EXPECT_FALSE(result.has_value());  // never inside the destructor: through the poster
    queue.RunPending();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error, HttpError::Connection);
    EXPECT_NE(result->errorText.find("abandoned"), std::string::npos);
    server.Release("/held");
}

TEST(HttpTransportShutdown, EveryRequestCompletesExactlyOnceAtShutdown) {
    nettest::CompletionQueue queue;
    int completions = 0;
    {
        net::HttpTransport transport(queue.Poster());
        HttpRequest request;
        request.url = "http://127.0.0.1:1/";
        for (int i = 0; i < 5; ++i) transport.Send(request, [&](HttpResponse) { ++completions; });
    }
    queue.RunPending();
    EXPECT_EQ(completions, 5);
}

TEST(HttpTransportShutdown, DestroyedFromItsOwnCompletionOnTheWorker) {
    devserver::Server server;
    server.Route("GET", "/quick", [](const devserver::Request&) { return devserver::Response::Text("quick"); });
    server.SetFault("/held", devserver::Fault{.hold = true});
    server.Start();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    auto record = [&](std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(what));
        changed.notify_all();
    };
    // Completions run on the worker, as a platform's reply thread would run them.
    auto transport = std::make_unique<net::HttpTransport>([](net::HttpTransport::Task task) { task(); });
    net::HttpTransport* raw = transport.get();
    HttpRequest held;
    held.url = server.Url("/held");
    raw->Send(held, [&](HttpResponse response) {
        record(response.error == HttpError::Connection && response.errorText.find("abandoned") != std::string::npos
                   ? "held: abandoned"
                   : "held: " + response.errorText);
    });
    ASSERT_TRUE(server.WaitForHeld("/held"));
    HttpRequest quick;
    quick.url = server.Url("/quick");
    raw->Send(quick, [&](HttpResponse response) {
        transport.reset();  // the last owner lets go from the worker
        record("quick: " + response.body);
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return seen.size() == 2; }));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"quick: quick", "held: abandoned"}));
    server.Release("/held");
}

}  // namespace
