#include "TransportRequest.h"
#include "TransportServerTest.h"

#include "GameObject.h"
#include "Localization/InternalLocalization.h"
#include "Logger/Logger.h"
#include "Network/EngineWebNetwork.h"
#include "Utf.h"
#include "endpoints/SdkRoutes.h"

#include <atomic>

namespace zantrel::test {
namespace {

class EngineWebNetworkTest : public TransportServerTest {
protected:
    void SetUp() override {
        TransportServerTest::SetUp();
        host_ = engine::GameObject::Create("network");
        network_ = host_->AddComponent<EngineWebNetwork>();
    }

    // Sends the request and waits for its one outcome on the main thread.
    template <class T>
    std::shared_ptr<Outcome> Run(const std::shared_ptr<TransportRequest<T>>& request) {
        auto out = std::make_shared<Outcome>();
        if constexpr (std::is_same_v<T, TolvaVoid>)
            network_->Send(request, VoidRecorder(out));
        else
            network_->Send(request, JsonRecorder(out));
        EXPECT_TRUE(Await(out)) << "no answer";
        return out;
    }

    std::shared_ptr<engine::GameObject> host_;
    std::shared_ptr<EngineWebNetwork> network_;
};

TEST_F(EngineWebNetworkTest, WakingTakesTheModulesFromTheRegistry) {
    EXPECT_EQ(network_->Configuration, configuration_);
    EXPECT_EQ(network_->PlatformInfo, platformInfo_);
    EXPECT_EQ(network_->AuthorizationService, account_);
}

TEST_F(EngineWebNetworkTest, AnySuccessfulResultSucceedsAndProtocolErrorsAreNotRetried) {
    Logger::SetEnable(true);
    const struct {
        const char* name;
        devserver::Response response;
        bool voidResult;
        Expected expected;
    } cases[] = {
        {"200 with a JSON value", Reply(200, R"({"ok":1})"), false, {1, runtime::Json{{"ok", 1}}}},
        {"201 succeeds", Reply(201, R"({"ok":2})"), false, {1, runtime::Json{{"ok", 2}}}},
        {"204 for a void request", Reply(204, ""), true, {1, runtime::Json()}},
        {"200 without JSON", Reply(200, "plain", "text/plain"), false, {1, std::nullopt, -1}},
        {"200 with a JSON null for a value", Reply(200, "null"), false, {1, std::nullopt, -1, "null payload"}},
        {"408 is a protocol error",
         Reply(408, R"({"code":40800,"message":"slow"})"),
         false,
         {1, std::nullopt, 40800, "slow", "trace-408"}},
        {"500 with a JSON error",
         Reply(500, R"({"code":50001,"message":"boom"})"),
         false,
         {1, std::nullopt, 50001, "boom", "trace-500"}},
        {"500 with text",
         Reply(500, "oops", "text/plain"),
         false,
         {1, std::nullopt, -1003, "500 - HTTP/1.1 500 Internal Server Error"}},
        {"502 with HTML",
         Reply(502, "<html>bad gateway</html>", "text/html"),
         false,
         {1, std::nullopt, -1003, "502 - HTTP/1.1 502 Bad Gateway"}},
        {"404 with a JSON error",
         Reply(404, R"({"code":40400,"message":"no such"})"),
         false,
         {1, std::nullopt, 40400, "no such", "trace-404"}},
        {"401 of a request without the token flag",
         Reply(401, R"({"code":40100,"message":"m"})"),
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
            request->retry = true;
            out = Run(request);
        } else {
            auto request = std::make_shared<TransportRequest<runtime::Json>>();
            request->path = path;
            request->retry = true;
            out = Run(request);
        }
        Check(*out, c.expected);
        EXPECT_EQ(Received("/v1" + path).size(), c.expected.sends);
    }
    EXPECT_TRUE(log_->Contains("服务器数据解析失败："));
    EXPECT_TRUE(log_->Contains("请求失败: 服务端返回协议出错: 408"));
}

TEST_F(EngineWebNetworkTest, ConnectionErrorsAreRetriedOnceWhenAllowed) {
    server_.Route("GET", "/v1/dropped", [](const devserver::Request&) { return devserver::Response::Json({}); });
    server_.SetFault("/v1/dropped", devserver::Fault{.drop = true});
    server_.Route("GET", "/v1/held", [](const devserver::Request&) { return devserver::Response::Json({}); });
    server_.SetFault("/v1/held", devserver::Fault{.hold = true});
    const struct {
        const char* name;
        std::string base;
        std::string path;
        bool retry;
        double timeout;
        Expected expected;
    } cases[] = {
        {"closed without an answer", "", "/dropped", false, 15.0, {1, std::nullopt, -1000}},
        {"closed twice with retry", "", "/dropped", true, 15.0, {2, std::nullopt, -1000}},
        {"nobody listens", RefusedBase(), "/refused", true, 15.0, {0, std::nullopt, -1000}},
        // A second is the engine's smallest time-out.
        {"held past the time-out twice with retry",
         "",
         "/held",
         true,
         0.2,
         {2, std::nullopt, -1001, "Request timeout"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Log().Clear();
        auto request = std::make_shared<TransportRequest<runtime::Json>>();
        request->base = c.base;
        request->path = c.path;
        request->retry = c.retry;
        request->timeout = c.timeout;
        Check(*Run(request), c.expected);
        EXPECT_EQ(Received("/v1" + c.path).size(), c.expected.sends);
    }
}

TEST_F(EngineWebNetworkTest, OnlyGetUsesTheQueryAndDeleteSendsJson) {
    Answer("*", "/v1/items", Reply(200, "{}"));
    const struct {
        const char* method;
        const char* query;
        const char* body;
    } cases[] = {
        {"get", "code=12%2034&on=True&app_id=app-1&channel=ch&device_id=dev-1&device_name=Pixel%208", ""},
        {"delete", "",
         R"({"code":"12 34","on":true,"app_id":"app-1","channel":"ch","device_id":"dev-1","device_name":"Pixel 8"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        server_.Log().Clear();
        auto request = std::make_shared<TransportRequest<>>();
        request->method = c.method;
        request->params = {{"code", "12 34"}, {"on", true}};
        request->appId = request->channel = request->deviceInfo = true;
        request->hasToken = true;
        account_->token = "tok-1";
        Check(*Run(request), {1, runtime::Json()});
        const auto sent = Received("/v1/items");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, runtime::ToUpperInvariant(c.method));
        EXPECT_EQ(sent[0].query, c.query);
        EXPECT_EQ(sent[0].body, c.body);
        EXPECT_EQ(HeaderOf(sent[0], "Content-Type"), "application/json");
        EXPECT_EQ(HeaderOf(sent[0], "mainland"), "true");
        EXPECT_EQ(HeaderOf(sent[0], "device_category"), "android");
        EXPECT_EQ(HeaderOf(sent[0], "app_id"), "app-1");
        EXPECT_EQ(HeaderOf(sent[0], "Authorization"), "Bearer tok-1");
    }
}

TEST_F(EngineWebNetworkTest, SignedBodiesPassTheServersCheckAndRequestHeadersReplaceEarlierOnes) {
    devserver::SdkRoutes routes(server_);
    routes.Json(
        "POST", "/v1/profile", {.signedRequest = true},
        [](const devserver::Request&, const nlohmann::json& params) { return devserver::SdkReply::Ok(params); });
    auto request = std::make_shared<TransportRequest<runtime::Json>>();
    request->method = "post";
    request->path = "/profile";
    request->params = {{"name", "é ñ"}};
    request->signature = true;
    request->headers["content-type"] = "application/json; charset=utf-8";
    request->headers["Mainland"] = "overridden";
    Check(*Run(request), {1, runtime::Json{{"name", "é ñ"}}});
    const auto sent = Received("/v1/profile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"name":"é ñ"})");
    EXPECT_EQ(HeaderOf(sent[0], "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(HeaderOf(sent[0], "mainland"), "overridden");
    EXPECT_EQ(HeaderOf(sent[0], "sign").size(), 64u);
}

TEST_F(EngineWebNetworkTest, TheLanguageIsTakenForEveryRequest) {
    Answer("GET", "/v1/items", Reply(200, "{}"));
    Run(std::make_shared<TransportRequest<>>());
    InternalLocalization::Service()->SetCurrentLanguage(SystemLanguage::ChineseTraditional);
    Run(std::make_shared<TransportRequest<>>());
    const auto sent = Received("/v1/items");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(HeaderOf(sent[0], "Accept-Language"), "en");
    EXPECT_EQ(HeaderOf(sent[1], "Accept-Language"), "zh_TW");
}

TEST_F(EngineWebNetworkTest, A401RefreshesTheTokenOnceAndResends) {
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

TEST_F(EngineWebNetworkTest, ARequestThatCannotStartIsAnsweredWithoutSending) {
    Logger::SetEnable(true);
    const struct {
        const char* name;
        std::function<void(TransportRequest<runtime::Json>&, engine::GameObject&)> arrange;
        const char* message;
    } cases[] = {
        {"its parameters cannot be built", [](auto& r, auto&) { r.failParameters = true; },
         "parameters cannot be built"},
        {"a header value with a line break", [](auto& r, auto&) { r.headers["X-Note"] = "a\r\nInjected: 1"; }, nullptr},
        {"the component's object is inactive", [](auto&, auto& host) { host.SetActive(false); },
         "the network component is inactive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->SetActive(true);
        auto request = std::make_shared<TransportRequest<runtime::Json>>();
        c.arrange(*request, *host_);
        Check(*Run(request), {0, std::nullopt, -1, c.message});
        EXPECT_TRUE(log_->Contains("发送请求失败: "));
    }
    EXPECT_TRUE(server_.Log().Entries().empty());
}

}  // namespace
}  // namespace zantrel::test
