// The A/B endpoint's checks, one refusal code per cause, and its answer.
#include "Request.h"
#include "Response.h"
#include "endpoints/ABTestEndpoints.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using devserver::ABTestEndpoints;
using nlohmann::json;

// The fixture's clock returns this value on every call, so staleness is measured from a fixed
// moment and the tests never wait.
constexpr std::int64_t kNow = 1700000000000;
const std::string kBody = R"({"device_id":"d1","user_id":"","account_id":""})";

// Builds a request whose signature covers exactly the values it carries, so the defaults pass
// every check. Changing one argument re-signs with it, and the refusal then comes from that value
// and not from a broken signature.
devserver::Request Signed(const std::string& nonce = "123456", std::int64_t timestamp = kNow,
                          const std::string& body = kBody, const std::string& keyId = "kid-1",
                          const std::string& secret = "secret-1") {
    devserver::Request request;
    request.method = "POST";
    request.path = ABTestEndpoints::kPath;
    request.body = body;
    const std::string ts = std::to_string(timestamp);
    // X-Signature has to stay last: the replay test reads it back with headers.back().
    request.headers = {{"Content-Type", "application/json"},
                       {"X-Timestamp", ts},
                       {"X-Nonce", nonce},
                       {"X-AccessKeyID", keyId},
                       {"X-Signature", ABTestEndpoints::Sign(keyId, secret, nonce, ts, body)}};
    return request;
}

// Overwrites a header without signing again, on its own copy of the request. The name must match
// exactly; one that is absent leaves the request as it was.
devserver::Request With(devserver::Request request, const std::string& name, const std::string& value) {
    for (auto& [key, v] : request.headers)
        if (key == name) v = value;
    return request;
}

// An absent header gives an empty string, so the size checks on Trace-Id fail instead of throwing.
std::string HeaderOf(const devserver::Response& response, const std::string& name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return {};
}

class ABTestEndpointsTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so the used nonces and the accepted count start
    // afresh.
    ABTestEndpoints endpoints{{{"kid-1", "secret-1"}}, [] { return kNow; }};
};

TEST_F(ABTestEndpointsTest, RefusesEachFaultWithItsOwnCode) {
    struct Case {
        const char* name;
        std::function<devserver::Request()> request;
        int code;
    };
    // Each request inside the nonce range has a nonce of its own, so none can be refused as a
    // replay. The value 17e11 equals kNow when read as a floating-point number, and must still
    // fail because it isn't all digits. The offsets of 300001 lie one past a window of 300000 on
    // either side.
    const std::vector<Case> cases = {
        {"not JSON", [] { return With(Signed("100001"), "Content-Type", "text/plain"); }, ABTestEndpoints::kNotJson},
        {"no signature", [] { return With(Signed("100002"), "X-Signature", ""); }, ABTestEndpoints::kMissingHeader},
        {"time stamp not digits", [] { return With(Signed("100003"), "X-Timestamp", "17e11"); },
         ABTestEndpoints::kBadTimestamp},
        {"stale time stamp", [] { return Signed("100004", kNow - 300001); }, ABTestEndpoints::kStaleTimestamp},
        {"future time stamp", [] { return Signed("100005", kNow + 300001); }, ABTestEndpoints::kStaleTimestamp},
        {"nonce below range", [] { return Signed("099999"); }, ABTestEndpoints::kBadNonce},
        {"nonce above range", [] { return Signed("999999"); }, ABTestEndpoints::kBadNonce},
        {"unknown key", [] { return Signed("100006", kNow, kBody, "kid-2", "secret-1"); },
         ABTestEndpoints::kUnknownKey},
        {"wrong secret", [] { return Signed("100007", kNow, kBody, "kid-1", "secret-2"); },
         ABTestEndpoints::kBadSignature},
        {"body changed after signing",
         [] {
             // The new body is still valid JSON with all three ids, so only the mismatch with the
             // signature can refuse it.
             auto r = Signed("100008");
             r.body = R"({"device_id":"d2","user_id":"","account_id":""})";
             return r;
         },
         ABTestEndpoints::kBadSignature},
        {"body without ids", [] { return Signed("100009", kNow, R"({"device_id":"d1"})"); }, ABTestEndpoints::kBadBody},
    };
    // The handler logs to standard output; the capture holds those lines until they are searched
    // below.
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = endpoints.Handle(c.request());
        EXPECT_EQ(response.status, 401);
        EXPECT_EQ(json::parse(response.body).at("code"), c.code);
        EXPECT_TRUE(json::parse(response.body).at("message").is_string());
        EXPECT_EQ(HeaderOf(response, "Trace-Id").size(), 32u);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // A refusal is logged with the device id too, and with no experiments.
    EXPECT_NE(out.find("[abtest] 401 device d1 experiments 0"), std::string::npos);
    EXPECT_EQ(out.find("secret-1"), std::string::npos);
    EXPECT_EQ(endpoints.accepted(), 0);
}

// Both Signed() calls give identical requests, so only the nonce remembered from the first can
// make the second fail.
TEST_F(ABTestEndpointsTest, AcceptsOnceAndRefusesTheReplayedNonce) {
    testing::internal::CaptureStdout();
    const auto first = endpoints.Handle(Signed());
    const auto replay = endpoints.Handle(Signed());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(first.status, 200) << first.body;
    const json data = json::parse(first.body).at("data");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].at("id"), "lobby_theme");
    // The expected group comes from GroupOf, so the variables are checked against whichever group
    // d1 falls in.
    const std::string group = ABTestEndpoints::GroupOf("d1");
    EXPECT_EQ(data[0].at("group_id"), group);
    EXPECT_EQ(data[0].at("variables"),
              json::parse(group == "A" ? R"([{"name":"color","value":"blue"},{"name":"discount","value":10}])"
                                       : R"([{"name":"color","value":"red"},{"name":"discount","value":20}])"));
    EXPECT_EQ(HeaderOf(first, "Trace-Id").size(), 32u);
    EXPECT_EQ(replay.status, 401);
    EXPECT_EQ(json::parse(replay.body).at("code"), ABTestEndpoints::kNonceReused);
    EXPECT_EQ(endpoints.accepted(), 1);
    EXPECT_NE(out.find("[abtest] 200 device d1 experiments 1\n"), std::string::npos);
    EXPECT_EQ(out.find(Signed().headers.back().second), std::string::npos);  // the signature stays off the log
}

// A device must stay in its group between calls, and 32 ids must reach both groups. Comparing the
// whole set also rejects a third group name.
TEST(ABTestGroups, AreStableAndBothOccur) {
    std::set<std::string> seen;
    for (int i = 0; i < 32; ++i) {
        const std::string id = "device-" + std::to_string(i);
        EXPECT_EQ(ABTestEndpoints::GroupOf(id), ABTestEndpoints::GroupOf(id));
        seen.insert(ABTestEndpoints::GroupOf(id));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST(ABTestKeys, ComeFromEveryAnalyticsPairOfTheSettings) {
    const json settings = json::parse(R"({"runtimeConfigs": [
        {"channel": "Default", "tolvaDB": {"devAccessKey": "d", "devAccessKeySecret": "ds", "releaseAccessKey": "r", "releaseAccessKeySecret": "rs"}},
        {"channel": "IOS", "tolvaDB": {"devAccessKey": "d2", "devAccessKeySecret": "d2s", "releaseAccessKey": "", "releaseAccessKeySecret": "x"}},
        {"channel": "WebGL"}
    ]})");
    // Each channel can give a development and a release pair. The IOS release pair is dropped for
    // its empty key although it has a secret, and WebGL, with no tolvaDB, adds nothing.
    EXPECT_EQ(ABTestEndpoints::KeysFromSettings(settings),
              (ABTestEndpoints::Keys{{"d", "ds"}, {"r", "rs"}, {"d2", "d2s"}}));
    EXPECT_THROW(ABTestEndpoints::KeysFromSettingsFile("/nonexistent/settings.json"), std::runtime_error);
    // The shipped settings hold the demo pairs.
    const auto shipped = ABTestEndpoints::KeysFromSettingsFile(std::string(std::getenv("ZT_SOURCE_DIR")) +
                                                               "/resources/ChannelSettings/ChannelSettings.json");
    EXPECT_FALSE(shipped.empty());
}

}  // namespace
