#include "SdkCoreTest.h"
#include "TestRequest.h"
#include "TransportRig.h"

#include "LogCapture.h"
#include "Logger/Logger.h"

namespace zantrel::test {
namespace {

struct HandOffCase {
    const char* name;
    std::function<void(TestRequest<>&, TransportRig&)> arrange;
    const char* expected;  // the exact hand-off text
};

class HandOffJsonTest : public SdkCoreTest {};

TEST_F(HandOffJsonTest, GoldenHandOffTexts) {
    const HandOffCase cases[] = {
        {"query escaping of a space and a number, no flags",
         [](TestRequest<>& r, TransportRig&) {
             r.params = {{"a", "x y"}, {"b", 1}};
         },
         R"({"url":"https://api.test/v1/items?a=x%20y&b=1","method":"GET","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
        {"non-ASCII text, booleans, lower-case get, reserved characters",
         [](TestRequest<>& r, TransportRig&) {
             r.method = "get";
             r.params = {{"q", "你好 世界"}, {"on", true}, {"off", false}, {"k&=", "a/b?c~d"}};
         },
         R"({"url":"https://api.test/v1/items?q=%E4%BD%A0%E5%A5%BD%20%E4%B8%96%E7%95%8C&on=True&off=False&k%26%3D=a%2Fb%3Fc~d",)"
         R"("method":"GET","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
        {"lower-case delete uses the query form",
         [](TestRequest<>& r, TransportRig&) {
             r.method = "delete";
             r.params = {{"code", "12 34"}};
         },
         R"({"url":"https://api.test/v1/items?code=12%2034","method":"DELETE","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
        {"patch uses the body form",
         [](TestRequest<>& r, TransportRig&) {
             r.method = "Patch";
             r.params = {{"x", 1.5}, {"s", "é"}};
         },
         R"({"url":"https://api.test/v1/items","method":"PATCH","timeout":15.0,"body":"{\"x\":1.5,\"s\":\"é\"}",)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
        {"flag parameters after the request's own, in order, and the app id header",
         [](TestRequest<>& r, TransportRig&) {
             r.method = "POST";
             r.params = {{"name", "n"}};
             r.appId = r.channel = r.deviceInfo = true;
         },
         R"({"url":"https://api.test/v1/items","method":"POST","timeout":15.0,)"
         R"("body":"{\"name\":\"n\",\"app_id\":\"app-1\",\"channel\":\"ch\",\"device_id\":\"dev-1\",\"device_name\":\"Pixel 8\"}",)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en","app_id":"app-1"}})"},
        {"flags in the query of a GET",
         [](TestRequest<>& r, TransportRig&) {
             r.params = {{"z", "1"}};
             r.channel = r.appId = true;
         },
         R"({"url":"https://api.test/v1/items?z=1&app_id=app-1&channel=ch","method":"GET","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en","app_id":"app-1"}})"},
        {"a request's Content-Type (any case) is replaced by the global one",
         [](TestRequest<>& r, TransportRig&) {
             r.method = "POST";
             r.headers["content-type"] = "text/plain";
             r.headers["X-Extra"] = "1";
         },
         R"({"url":"https://api.test/v1/items","method":"POST","timeout":15.0,"body":"{}",)"
         R"("headers":{"X-Extra":"1","Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
        {"bearer with a token",
         [](TestRequest<>& r, TransportRig& rig) {
             r.hasToken = true;
             rig.account->token = "tok-1";
         },
         R"({"url":"https://api.test/v1/items","method":"GET","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en","Authorization":"Bearer tok-1"}})"},
        {"bearer without a token", [](TestRequest<>& r, TransportRig&) { r.hasToken = true; },
         R"({"url":"https://api.test/v1/items","method":"GET","timeout":15.0,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en","Authorization":"Bearer "}})"},
        {"own base, version and time-out",
         [](TestRequest<>& r, TransportRig&) {
             r.base = "http://other.test:81";
             r.version = "v3";
             r.path = "/x";
             r.timeout = 5.5;
         },
         R"({"url":"http://other.test:81/v3/x","method":"GET","timeout":5.5,)"
         R"("headers":{"Content-Type":"application/json","device_category":"android","mainland":"true","Accept-Language":"en"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSdk();
        TransportRig rig;
        TestRequest<> request;
        c.arrange(request, rig);
        EXPECT_EQ(rig.transport->ConvertToRequest(request), c.expected);
    }
}

TEST_F(HandOffJsonTest, NoAccountModuleMeansNoAuthorizationHeader) {
    TransportRig rig(false);
    TestRequest<> request;
    request.hasToken = true;
    const auto hand = runtime::Json::parse(rig.transport->ConvertToRequest(request));
    EXPECT_FALSE(hand["headers"].contains("Authorization"));
}

TEST_F(HandOffJsonTest, LogLineMasksTokenAndQueryValues) {
    Logger::SetEnable(true);
    TransportRig rig;
    rig.account->token = "secret-token";
    TestRequest<> request;
    request.method = "DELETE";
    request.path = "/account/delete";
    request.hasToken = true;
    request.params = {{"verify_code", "918273"}, {"reason", "x"}};
    rig.transport->ConvertToRequest(request);

    const auto lines = log_->messages();
    auto line = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("发起请求: ") != std::string::npos; });
    ASSERT_NE(line, lines.end());
    EXPECT_NE(line->find("[ TolvaCore ] <Network>-<thread=1> 发起请求: DELETE -> "
                         "https://api.test/v1/account/delete?verify_code=***&reason=***"),
              std::string::npos)
        << *line;
    EXPECT_NE(line->find(R"("Authorization":"Bearer ***")"), std::string::npos) << *line;
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("secret-token"), std::string::npos) << l;
        EXPECT_EQ(l.find("918273"), std::string::npos) << l;
    }
}

}  // namespace
}  // namespace zantrel::test
