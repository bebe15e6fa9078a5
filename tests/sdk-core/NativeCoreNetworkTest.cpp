#include "TransportRequest.h"
#include "TransportServerTest.h"

#include "Application.h"
#include "Localization/InternalLocalization.h"
#include "Logger/Logger.h"
#include "Network/NativeCoreNetwork.h"
#include "Utf.h"
#include "endpoints/SdkRoutes.h"

#include <atomic>
#include <mutex>

namespace zantrel::test {
namespace {

class NativeCoreNetworkTest : public TransportServerTest {
protected:
    void SetUp() override {
        TransportServerTest::SetUp();
        network_ = std::make_shared<NativeCoreNetwork>();
        network_->Init();
    }
    void TearDown() override {
        network_.reset();
        TransportServerTest::TearDown();
    }

    // Sends the request and waits for its one outcome, which must come later, on the main thread.
    template <class T>
    std::shared_ptr<Outcome> Run(const std::shared_ptr<TransportRequest<T>>& request) {
        auto out = std::make_shared<Outcome>();
        if constexpr (std::is_same_v<T, TolvaVoid>)
            network_->Send(request, VoidRecorder(out));
        else
            network_->Send(request, JsonRecorder(out));
        EXPECT_EQ(out->finals, 0) << "answered inside Send";
        EXPECT_TRUE(Await(out)) << "no answer";
        return out;
    }

    std::shared_ptr<NativeCoreNetwork> network_;
};

TEST_F(NativeCoreNetworkTest, OnlyTwoHundredSucceedsAndEveryOtherStatusHasItsCode) {
    Logger::SetEnable(true);
    const struct {
        const char* name;
        devserver::Response response;
        bool retry;
        bool voidResult;
        Expected expected;
    } cases[] = {
        {"200 with a JSON value", Reply(200, R"({"ok":1})"), false, false, {1, runtime::Json{{"ok", 1}}}},
        {"200 with an empty body for a void request", Reply(200, ""), false, true, {1, runtime::Json()}},
        {"200 without JSON", Reply(200, "plain", "text/plain"), false, false, {1, std::nullopt, -1}},
        {"200 with an empty body for a value", Reply(200, ""), false, false, {1, std::nullopt, -1, "empty payload"}},
        {"201 is an error",
         Reply(201, R"({"code":7,"message":"made"})"),
         false,
         false,
         {1, std::nullopt, 7, "made", "trace-201"}},
        {"201 with retry is sent once more",
         Reply(201, R"({"code":7,"message":"made"})"),
         true,
         false,
         {2, std::nullopt, 7, "made", "trace-201"}},
        {"204 with retry, then no readable error",
         Reply(204, ""),
         true,
         true,
         {2, std::nullopt, -1003, "", "trace-204"}},
        {"408 without retry", Reply(408, "slow"), false, false, {1, std::nullopt, -1001, "Request timeout"}},
        {"408 twice with retry", Reply(408, "slow"), true, false, {2, std::nullopt, -1001, "Request timeout"}},
        {"500 with a JSON error is not retried",
         Reply(500, R"({"code":50001,"message":"boom"})"),
         true,
         false,
         {1, std::nullopt, 50001, "boom", "trace-500"}},
        {"500 with text",
         Reply(500, "oops", "text/plain"),
         false,
         false,
         {1, std::nullopt, -1003, "InternalServerError - oops", "trace-500"}},
        {"502 with HTML",
         Reply(502, "<html>bad gateway</html>", "text/html"),
         false,
         false,
         {1, std::nullopt, -1003, "<html>bad gateway</html>", "trace-502"}},
        {"404 with a JSON error",
         Reply(404, R"({"code":40400,"message":"no such"})"),
         false,
         false,
         {1, std::nullopt, 40400, "no such", "trace-404"}},
        {"401 of a request without the token flag",
         Reply(401, R"({"code":40100,"message":"m"})"),
         true,
         false,
         {1, std::nullopt, 401, "Unauthorized"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/case-" + std::to_string(++n);
        Answer("GET", "/v1" + path, c.response);
        std::shared_ptr<Outcome> out;
        if (c.voidResult) {
            auto request = std::make_shared<TransportRequest<>>();
            request->path = path;
            request->retry = c.retry;
            out = Run(request);
        } else {
            auto request = std::make_shared<TransportRequest<runtime::Json>>();
            request->path = path;
            request->retry = c.retry;
            out = Run(request);
        }
        Check(*out, c.expected);
        EXPECT_EQ(Received("/v1" + path).size(), c.expected.sends);
    }
    EXPECT_TRUE(log_->Contains("服务器数据解析失败："));
}

TEST_F(NativeCoreNetworkTest, TimeOutsAndTransportFaultsAreNotRetried) {
    server_.Route("GET", "/v1/held", [](const devserver::Request&) {
        return devserver::Response::Json({{"late", true}});
    });
    server_.SetFault("/v1/held", devserver::Fault{.hold = true});
    server_.Route("GET", "/v1/dropped", [](const devserver::Request&) { return devserver::Response::Json({}); });
    server_.SetFault("/v1/dropped", devserver::Fault{.drop = true});
    const struct {
        const char* name;
        std::string base;
        std::string path;
        double timeout;
        Expected expected;
    } cases[] = {
        {"held past the request's time-out", "", "/held", 0.2, {1, std::nullopt, -1001, "Request timeout"}},
        {"connection closed without an answer", "", "/dropped", 15.0, {1, std::nullopt, -1}},
        {"nobody listens", RefusedBase(), "/refused", 15.0, {0, std::nullopt, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = std::make_shared<TransportRequest<runtime::Json>>();
        request->base = c.base;
        request->path = c.path;
        request->timeout = c.timeout;
        request->retry = true;
        Check(*Run(request), c.expected);
        EXPECT_EQ(Received("/v1" + c.path).size(), c.expected.sends);
    }
}

TEST_F(NativeCoreNetworkTest, NoNetworkFailsLaterWithoutSending) {
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    auto request = std::make_shared<TransportRequest<runtime::Json>>();
    request->retry = true;
    Check(*Run(request), {0, std::nullopt, -1000, "Connection error"});
    EXPECT_TRUE(server_.Log().Entries().empty());
}

TEST_F(NativeCoreNetworkTest, ARequestThatCannotBeBuiltFailsLaterWithoutSending) {
    auto request = std::make_shared<TransportRequest<runtime::Json>>();
    request->failParameters = true;
    std::shared_ptr<Outcome> out;
    ASSERT_NO_THROW(out = Run(request));
    Check(*out, {0, std::nullopt, -1, "parameters cannot be built"});
    EXPECT_TRUE(server_.Log().Entries().empty());
}

TEST_F(NativeCoreNetworkTest, GetAndDeleteCarryTheParametersInTheQuery) {
    Answer("*", "/v1/items", Reply(200, "{}"));
    for (const char* method : {"get", "delete"}) {
        SCOPED_TRACE(method);
        server_.Log().Clear();
        auto request = std::make_shared<TransportRequest<>>();
        request->method = method;
        request->params = {{"code", "12 34"}, {"on", true}};
        request->appId = request->channel = request->deviceInfo = true;
        request->hasToken = true;
        account_->token = "tok-1";
        Check(*Run(request), {1, runtime::Json()});
        const auto sent = Received("/v1/items");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, runtime::ToUpperInvariant(method));
        EXPECT_EQ(sent[0].query, "code=12%2034&on=True&app_id=app-1&channel=ch&device_id=dev-1&device_name=Pixel%208");
        EXPECT_EQ(sent[0].body, "");
        EXPECT_EQ(HeaderOf(sent[0], "Content-Type"), "<none>") << "no body, no content type";
        EXPECT_EQ(HeaderOf(sent[0], "mainland"), "true");
        EXPECT_EQ(HeaderOf(sent[0], "device_category"), "android");
        EXPECT_EQ(HeaderOf(sent[0], "app_id"), "app-1");
        EXPECT_EQ(HeaderOf(sent[0], "Authorization"), "Bearer tok-1");
    }
}

TEST_F(NativeCoreNetworkTest, BodyRequestsSendSignedCompactJson) {
    devserver::SdkRoutes routes(server_);
    std::vector<std::string> names;
    std::mutex namesMutex;
    routes.Json("PATCH", "/v1/profile", {.signedRequest = true},
                [&](const devserver::Request&, const nlohmann::json& params) {
                    std::lock_guard lock(namesMutex);
                    names.push_back(params.value("name", ""));
                    return devserver::SdkReply::Ok({{"saved", true}});
                });
    for (const char* name : {"é ñ", "second"}) {
        auto request = std::make_shared<TransportRequest<runtime::Json>>();
        request->method = "Patch";
        request->path = "/profile";
        request->params = {{"name", name}};
        request->appId = true;
        request->signature = true;
        request->headers["content-type"] = "application/json; charset=utf-8";
        request->headers["X-Extra"] = "1";
        Check(*Run(request), {1, runtime::Json{{"saved", true}}});
    }
    const auto sent = Received("/v1/profile");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, R"({"name":"é ñ","app_id":"app-1"})");
    EXPECT_EQ(sent[0].query, "");
    EXPECT_EQ(HeaderOf(sent[0], "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(HeaderOf(sent[0], "X-Extra"), "1");
    EXPECT_NE(HeaderOf(sent[0], "nonce"), HeaderOf(sent[1], "nonce"));
    EXPECT_EQ(names, (std::vector<std::string>{"é ñ", "second"}));
}

TEST_F(NativeCoreNetworkTest, ClientHeadersComeFromInitAndTheLanguageFromEachRequest) {
    Answer("GET", "/v1/items", Reply(200, "{}"));
    configuration_->target = ServiceTarget::Overseas;
    network_->Init();
    auto send = [&] { Run(std::make_shared<TransportRequest<>>()); };
    send();
    InternalLocalization::Service()->SetCurrentLanguage(SystemLanguage::ChineseTraditional);
    send();
    const auto sent = Received("/v1/items");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(HeaderOf(sent[0], "mainland"), "false");
    EXPECT_EQ(HeaderOf(sent[0], "Accept-Language"), "en");
    EXPECT_EQ(HeaderOf(sent[1], "Accept-Language"), "zh_TW");
}

TEST_F(NativeCoreNetworkTest, A401RefreshesTheTokenOnceAndResends) {
    devserver::SdkRoutes routes(server_);
    std::atomic<bool> acceptRefreshed = true;
    routes.Json("GET", "/v1/secure",
                {.authorize = [&](const std::string& token) { return acceptRefreshed && token == "new-token"; }},
                [](const devserver::Request&, const nlohmann::json&) {
                    return devserver::SdkReply::Ok({{"ok", 1}});
                });
    const struct {
        const char* name;
        bool acceptRefreshed;
        Expected expected;
    } cases[] = {
        {"the new token is accepted", true, {2, runtime::Json{{"ok", 1}}}},
        {"the new token is refused too", false, {2, std::nullopt, 401, "Unauthorized"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Log().Clear();
        acceptRefreshed = c.acceptRefreshed;
        account_->token = "old-token";
        account_->refreshes = 0;
        auto request = std::make_shared<TransportRequest<runtime::Json>>();
        request->path = "/secure";
        request->hasToken = true;
        Check(*Run(request), c.expected);
        const auto sent = Received("/v1/secure");
        ASSERT_EQ(sent.size(), c.expected.sends);
        EXPECT_EQ(HeaderOf(sent[0], "Authorization"), "Bearer old-token");
        EXPECT_EQ(HeaderOf(sent[1], "Authorization"), "Bearer new-token");
        EXPECT_EQ(account_->refreshes, 1);
    }
}

}  // namespace
}  // namespace zantrel::test
