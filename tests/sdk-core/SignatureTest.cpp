#include "SdkCoreTest.h"
#include "TestRequest.h"
#include "TransportRig.h"

#include "HttpTransport.h"
#include "LinuxHttpManager.h"
#include "Server.h"
#include "endpoints/SdkRoutes.h"
#include "endpoints/SdkSignatureCheck.h"

#include <atomic>
#include <future>
#include <regex>

namespace zantrel::test {
namespace {

constexpr const char* kVectorSign = "21ca6d52954c54d84ab7b4b2927f023832083a0e7c0ea9916a4a4f6cc830946d";

class SignatureTest : public SdkCoreTest {};

TEST_F(SignatureTest, KnownVectorOnClientAndServer) {
    const HeaderMap headers =
        TolvaRequestBase::SignatureHeaders("1700000000", "0123456789abcdef0123456789abcdef", "{}");
    ASSERT_EQ(headers.size(), 3u);
    auto it = headers.begin();
    EXPECT_EQ(it->first, "nonce");
    EXPECT_EQ((++it)->first, "timestamp");
    EXPECT_EQ((++it)->first, "sign");
    EXPECT_EQ(headers.at("sign"), kVectorSign);
    EXPECT_EQ(devserver::SdkSignatureCheck::Sign("1700000000", "0123456789abcdef0123456789abcdef", "{}"), kVectorSign);
}

TEST_F(SignatureTest, HandlerSignsTheBodyWithAFreshNonceAndNow) {
    TestRequest<> request;
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const HeaderMap a = request.SignatureHandler("{}");
    const HeaderMap b = request.SignatureHandler("{}");
    const auto after =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_TRUE(std::regex_match(a.at("nonce"), std::regex("[0-9a-f]{32}")));
    EXPECT_NE(a.at("nonce"), b.at("nonce"));
    const long long stamp = std::stoll(a.at("timestamp"));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(a.at("sign"), devserver::SdkSignatureCheck::Sign(a.at("timestamp"), a.at("nonce"), "{}"));
}

// The server accepts what the transport signs, and refuses a replay, a changed body and a stale
// timestamp.
TEST_F(SignatureTest, ServerChecksSignWindowAndNonce) {
    std::atomic<long long> skew{0};
    auto check = std::make_shared<devserver::SdkSignatureCheck>(std::chrono::seconds(300), [&skew] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count() +
            skew.load());
    });
    devserver::Server server;
    devserver::SdkRoutes routes(server, check);
    routes.Json("POST", "/v1/signed", {true, {}}, [](const devserver::Request&, const nlohmann::json& params) {
        return devserver::SdkReply::Ok({{"got", params}});
    });
    server.Start();

    TransportRig rig(true, std::make_shared<android::LinuxHttpManager>());
    auto send = [&] {
        auto request = std::make_shared<TestRequest<runtime::Json>>();
        request->base = server.Url("");
        request->method = "POST";
        request->path = "/signed";
        request->signature = true;
        request->params = {{"k", "中文 v"}};
        std::optional<runtime::Json> value;
        std::optional<ServiceError> error;
        bool done = false;
        rig.transport->Send(request, ResponseSink::For<runtime::Json>(ResultCallable<runtime::Json>(
                                         [&](const runtime::Json& v) { value = v; },
                                         [&](const ServiceError& e) { error = e; }, [&] { done = true; })));
        EXPECT_TRUE(Pump([&] { return done; }));
        return std::pair(value, error);
    };

    auto [value, error] = send();
    ASSERT_TRUE(value) << (error ? error->Message() : "");
    EXPECT_EQ((*value)["got"]["k"], "中文 v");

    // Replays of the request the server just took, byte for byte but for what is changed.
    const auto logged = server.Log().Entries().back();
    auto replay = [&](const std::string& body) {
        net::HttpRequest raw;
        raw.method = "POST";
        raw.url = server.Url("/v1/signed");
        for (const auto& [name, v] : logged.headers)
            if (name == "nonce" || name == "timestamp" || name == "sign" || name == "Content-Type")
                raw.headers.emplace_back(name, v);
        raw.body = body;
        raw.timeout = std::chrono::seconds(10);
        std::promise<net::HttpResponse> answered;
        net::HttpTransport client([](net::HttpTransport::Task t) { t(); });
        client.Send(raw, [&](net::HttpResponse r) { answered.set_value(std::move(r)); });
        return answered.get_future().get();
    };
    const auto tampered = replay(R"({"k":"other"})");
    EXPECT_EQ(tampered.status, 403);
    EXPECT_EQ(nlohmann::json::parse(tampered.body)["code"], devserver::SdkSignatureCheck::kSign);
    EXPECT_FALSE(tampered.Header("Trace-Id").empty());
    const auto replayed = replay(logged.body);
    EXPECT_EQ(replayed.status, 403);
    EXPECT_EQ(nlohmann::json::parse(replayed.body)["code"], devserver::SdkSignatureCheck::kNonceReused);

    skew = 301;
    auto [staleValue, staleError] = send();
    EXPECT_FALSE(staleValue);
    ASSERT_TRUE(staleError);
    EXPECT_EQ(staleError->Code(), devserver::SdkSignatureCheck::kTimestamp);
    EXPECT_TRUE(staleError->TraceID() && !staleError->TraceID()->empty());
}

}  // namespace
}  // namespace zantrel::test
