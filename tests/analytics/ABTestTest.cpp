// The A/B client against the in-process A/B endpoint: the signature, the host setting, the signed
// request and its failures, the 600 s cache on a manual clock, and the experiment readers.
#include "support/Pump.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ABTest/ABExperiment.h"
#include "ABTest/ABTestNetworkComponent.h"
#include "ABTest/ABTestService.h"
#include "ABTest/TolvaABTest.h"
#include "AnalyticsFixture.h"
#include "GameObject.h"
#include "MainThread.h"
#include "Server.h"
#include "TolvaDBSDK.h"
#include "Utf.h"
#include "SceneManager.h"
#include "endpoints/ABTestEndpoints.h"

namespace analyticstest {
namespace {

using namespace std::chrono_literals;
using runtime::Json;
using zantrel::tolvadb::TolvaDBConfig;
using zantrel::tolvadb::TolvaDBSDK;
using zantrel::tolvadb::abtest::ABExperiment;
using zantrel::tolvadb::abtest::ABTestNetworkComponent;
using zantrel::tolvadb::abtest::ABTestService;
using zantrel::tolvadb::abtest::TolvaABTest;
using Endpoints = devserver::ABTestEndpoints;

constexpr int64_t kStart = 1700000000000;  // ms

// Runs the client against a local server with three routes: the signing endpoint at its plain path
// and under "/gw", and "/scripted", which returns whatever body Script stored without looking at
// the request. Client and endpoint read the same clock, so their timestamps agree and the cache
// ages only when a test moves now.
class ABTestTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // The service and the network component keep static state, so what an earlier test left
        // behind is dropped before anything is configured.
        ABTestService::ResetForTests();
        ABTestNetworkComponent::ResetForTests();
        endpoints = std::make_shared<Endpoints>(Endpoints::Keys{{"kid-1", "secret-1"}}, [this] { return now.load(); });
        devserver::RegisterABTestEndpoints(server, endpoints);
        devserver::RegisterABTestEndpoints(server, endpoints, "/gw");
        server.Route("POST", std::string("/scripted") + Endpoints::kPath, [this](const devserver::Request&) {
            std::lock_guard lock(scriptedMutex);
            return devserver::Response::Text(scripted);
        });
        server.Start();
        // Given after the reset above; the cache test likewise sets the clock again after each
        // reset of its own.
        ABTestService::Instance().SetClock([this] { return now.load(); });
        TolvaDBConfig config("kid-1", "secret-1");
        // No A/B address is configured here. Each test sets its own host, and the test for a
        // missing host relies on this.
        TolvaDBSDK::Initialize(config);
    }

    void TearDown() override {
        // The service's clock lambda captures this fixture, so the reset comes while the fixture
        // still exists. The server stops last, after the client side is torn down.
        ABTestService::ResetForTests();
        ABTestNetworkComponent::ResetForTests();
        AnalyticsTest::TearDown();
        server.Stop();
    }

    ABTestService& Service() { return ABTestService::Instance(); }
    // The prefix goes in without a trailing slash, because the request path that follows begins
    // with one.
    std::string Host(const std::string& prefix = "") { return server.Url("") + prefix; }

    void Script(std::string body) {
        std::lock_guard lock(scriptedMutex);
        scripted = std::move(body);
    }

    // Frames until done() (the answer comes through the main-thread queue), at most 20 s.
    bool Pump(const std::function<bool()>& done) {
        return testsupport::PumpUntil([&] { player->RunFrame(); }, done);
    }

    // Sends one request on the host and waits for its callback.
    std::optional<std::pair<std::string, bool>> Send() {
        // The component is called directly, past the service's cache, so each Send makes a
        // request. The host object has to exist first, or there is no component to call.
        ABTestNetworkComponent::SetupHostObject();
        std::optional<std::pair<std::string, bool>> answer;
        Service().NetworkComponent()->FetchExperiments(
            [&](const std::string& text, bool ok) { answer.emplace(text, ok); });
        // No value means that the callback did not come in time; a failed request still gives a
        // value, with false as its second part.
        if (!Pump([&] { return answer.has_value(); })) return std::nullopt;
        return answer;
    }

    // Atomic because the endpoint's clock can read it while a test changes it.
    std::atomic<int64_t> now{kStart};
    devserver::Server server;
    std::shared_ptr<Endpoints> endpoints;
    std::mutex scriptedMutex;
    std::string scripted;
};

// Both sides are held against the same literal, so an error made alike in client and server would
// still show. The signed parts go in the order method, path, key id, nonce, timestamp.
TEST(ABSignature, MatchesTheKnownVectorAndTheServersOwnComputation) {
    const std::string body = R"({"device_id":"d1","user_id":"","account_id":""})";
    const std::vector<std::string> parts{"POST", ABTestService::APIPath, "kid-1", "123456", "1700000000000"};
    EXPECT_EQ(ABTestNetworkComponent::GenSignature(parts, "secret-1", body),
              "xGgAa5hbj/ocl9VpQqlEIt7wYvmac1LxJ7h3lAJJZAM=");
    EXPECT_EQ(Endpoints::Sign("kid-1", "secret-1", "123456", "1700000000000", body),
              "xGgAa5hbj/ocl9VpQqlEIt7wYvmac1LxJ7h3lAJJZAM=");
    // Without data only the parts are signed; the body changes the result.
    EXPECT_NE(ABTestNetworkComponent::GenSignature(parts, "secret-1", std::nullopt),
              ABTestNetworkComponent::GenSignature(parts, "secret-1", body));
    // 32 bytes in Base64 take 11 groups of 4 characters, padding included.
    EXPECT_EQ(ABTestNetworkComponent::GenSignature(parts, "secret-1", std::nullopt).size(), 44u);
}

// Both bounds have six digits, which the length check on X-Nonce in the signed request test
// depends on. The draws sample the range and do not prove it.
TEST(ABNonce, StaysInItsRange) {
    for (int i = 0; i < 2000; ++i) {
        const int nonce = ABTestNetworkComponent::NewNonce();
        ASSERT_GE(nonce, 100000);
        ASSERT_LE(nonce, 999998);
    }
}

TEST_F(ABTestTest, SetServerHostTrimsAndAddsTheSecureSchemeOnlyWhenThereIsNone) {
    struct Case {
        const char* given;
        const char* stored;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"  ab.example.test \t", "https://ab.example.test", false},
        {" HTTP://Ab.Example.Test ", "HTTP://Ab.Example.Test", false},
        {"hTTps://ab.example.test/gw", "hTTps://ab.example.test/gw", false},
        {"http://127.0.0.1:18080", "http://127.0.0.1:18080", false},
        {"ftp://files.example.test", "https://ftp://files.example.test", false},
        {"", "https://before", true},
        {"  \t ", "https://before", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // A known earlier value shows whether a refused host left the setting untouched.
        Service().ServerHost = "https://before";
        logs.Clear();
        Service().SetServerHost(c.given);
        EXPECT_EQ(Service().ServerHost, c.stored);
        // Compared with the flag in both directions, so an accepted host that logs this error
        // fails as well.
        EXPECT_EQ(logs.Contains("[ TolvaDB ] - <ABTest> A/B 测试服务器地址不能为空", engine::LogType::Error),
                  c.refused);
    }
}

TEST_F(ABTestTest, SignedRequestIsAcceptedAndCarriesItsSignedHeaders) {
    TolvaDBSDK::SetUserId("u-7");
    TolvaDBSDK::SetAccountId("a-9");
    Service().SetServerHost(Host());
    auto answer = Send();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->second) << testing::PrintToString(logs.messages());
    EXPECT_EQ(Json::parse(answer->first)["data"][0]["id"], "lobby_theme");
    EXPECT_EQ(endpoints->accepted(), 1);

    const auto entries = server.Log().Entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto& sent = entries[0];
    EXPECT_EQ(sent.path, Endpoints::kPath);
    // Header names are matched without regard to case, and "<absent>" keeps a missing header apart
    // from an empty one.
    auto header = [&sent](const char* name) {
        for (const auto& [key, value] : sent.headers)
            if (runtime::EqualsIgnoreCaseAscii(key, name)) return value;
        return std::string("<absent>");
    };
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("X-Timestamp"), std::to_string(kStart));
    EXPECT_EQ(header("X-AccessKeyID"), "kid-1");
    const std::string nonce = header("X-Nonce");
    // Computed over the body as the server received it; a body built again from JSON could differ
    // in its bytes and so in its signature.
    EXPECT_EQ(header("X-Signature"), Endpoints::Sign("kid-1", "secret-1", nonce, std::to_string(kStart), sent.body));
    EXPECT_EQ(nonce.size(), 6u);
    const Json body = Json::parse(sent.body);
    // The whole object is compared, so an extra field fails the test just as a missing one does.
    EXPECT_EQ(body.dump(),
              Json({{"device_id", TolvaDBSDK::GetDeviceId()}, {"user_id", "u-7"}, {"account_id", "a-9"}}).dump());
    // The secret and the signature stay off the log.
    for (const auto& line : logs.messages()) EXPECT_EQ(line.find("secret-1"), std::string::npos) << line;
}

// The endpoint accepts the signature although the request path carries "/gw", while the server log
// confirms that the prefix was really sent.
TEST_F(ABTestTest, PrefixedHostSendsUnderThePrefixAndSignsTheBarePath) {
    Service().SetServerHost(Host("/gw"));
    auto answer = Send();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->second) << answer->first;
    ASSERT_EQ(server.Log().Entries().size(), 1u);
    EXPECT_EQ(server.Log().Entries()[0].path, std::string("/gw") + Endpoints::kPath);
}

TEST_F(ABTestTest, WithoutUserOrAccountTheBodyCarriesEmptyTexts) {
    Service().SetServerHost(Host());
    ASSERT_TRUE(Send());
    // Reading with at() throws if a field is missing, so the fields must be present and hold empty
    // text, not be left out.
    const Json body = Json::parse(server.Log().Entries().at(0).body);
    EXPECT_EQ(body.at("user_id"), "");
    EXPECT_EQ(body.at("account_id"), "");
    EXPECT_TRUE(body.at("device_id").is_string());
}

TEST_F(ABTestTest, ServerErrorGivesTwoWarningsAndAFailure) {
    // The fault answers in place of the endpoint, and its body, "injected fault", comes back in
    // the second warning.
    server.SetFault(Endpoints::kPath, devserver::Fault{.status = 500});
    Service().SetServerHost(Host());
    auto answer = Send();
    ASSERT_TRUE(answer);
    // The error body goes to the log only; the callback gets empty text and false.
    EXPECT_EQ(*answer, std::make_pair(std::string(), false));
    EXPECT_TRUE(
        logs.Contains("[ TolvaDB ] - <ABTest> 127.0.0.1 - Request error: HTTP/1.1 500", engine::LogType::Warning));
    EXPECT_TRUE(
        logs.Contains("127.0.0.1 - Request failure: respCode = 500 - injected fault", engine::LogType::Warning));
    EXPECT_EQ(logs.Count(engine::LogType::Warning), 2u);
}

TEST_F(ABTestTest, RefusedSignatureIsAFailureToo) {
    // The key id stays a known one, so the refusal comes from the signature and not from an
    // unknown key. This second Initialize replaces the configuration made in SetUp.
    TolvaDBConfig config("kid-1", "not-the-secret");
    TolvaDBSDK::Initialize(config);
    Service().SetServerHost(Host());
    auto answer = Send();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->second);
    EXPECT_TRUE(logs.Contains("respCode = 401"));
    EXPECT_EQ(endpoints->accepted(), 0);
}

TEST_F(ABTestTest, AddressWithoutHostEndsWithAnErrorAndNoCallback) {
    // The scheme is present, so SetServerHost takes the text as it is, and the missing host is
    // noticed only when the request address is built.
    Service().SetServerHost("https://");
    ABTestNetworkComponent::SetupHostObject();
    bool called = false;
    Service().NetworkComponent()->FetchExperiments([&](const std::string&, bool) { called = true; });
    // A callback that must not come cannot be waited for, so a fixed number of frames gives a
    // wrong one the chance to show.
    player->RunFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs.Contains(std::string("[ TolvaDB ] - <ABTest> Invalid URL: https://") + Endpoints::kPath,
                              engine::LogType::Error));
    EXPECT_EQ(server.Log().Entries().size(), 0u);
}

TEST_F(ABTestTest, HostIsMadeOnceAndMadeAgainWhenDestroyed) {
    TolvaDBConfig config("kid-1", "secret-1");
    // With an address in the configuration, Initialize itself sets ServerHost and makes the host
    // object; the second call must not add another.
    config.SetABTestEndPoint(Host());
    TolvaDBSDK::Initialize(config);
    TolvaDBSDK::Initialize(config);
    // Destroyed objects are filtered out, so the count after the refetch covers the new host
    // alone.
    auto count = [] {
        int n = 0;
        for (const auto& root : engine::SceneManager::GetDontDestroyOnLoadScene()->GetRootGameObjects())
            if (engine::IsAlive(root) && root->name() == ABTestNetworkComponent::kHostName) ++n;
        return n;
    };
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(Service().ServerHost, Host());
    auto first = Service().NetworkComponent();
    ASSERT_TRUE(first);
    engine::Object::DestroyImmediate(first->gameObject());
    // The next fetch makes a new host instead of using the destroyed one.
    std::optional<bool> done;
    Service().FetchExperiments([&](bool ok) { done = ok; });
    ASSERT_TRUE(Pump([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(count(), 1);
    EXPECT_NE(Service().NetworkComponent(), first);
}

// One plain or forced fetch after an earlier answer, on the manual clock.
TEST_F(ABTestTest, CacheFollowsFreshnessAndAnswers) {
    const std::string blue =
        R"({"data":[{"id":"lobby_theme","group_id":"A","variables":[{"name":"color","value":"blue"}]}]})";
    const std::string red =
        R"({"data":[{"id":"lobby_theme","group_id":"B","variables":[{"name":"color","value":"red"}]}]})";
    // Each row first caches the blue answer at kStart, then moves the clock by advanceSeconds and
    // makes the fetch it describes.
    struct Case {
        const char* name;
        int64_t advanceSeconds;
        bool forced;
        std::optional<std::string> answer;  // none: the server fails (500)
        int requests;                       // sent by this fetch
        std::string color;                  // what FetchVariable hands the game
        const char* warning;                // a warning this fetch logs, or ""
        bool freshAfter;                    // a plain fetch right after sends nothing
    };
    // The rows at 599 and 601 s sit on either side of the 600 s limit. A failed request or
    // unreadable text keeps the old data and its age, so the next plain fetch asks again. An empty
    // body or missing data counts as an answer: it replaces the cache and renews its time. A
    // forced failure gives the game nothing, yet the cache, only 10 s old, still serves the next
    // plain fetch.
    const std::vector<Case> cases = {
        {"fresh", 599, false, red, 0, "blue", "", true},
        {"stale", 601, false, red, 1, "red", "", true},
        {"failed keeps the cache", 601, false, std::nullopt, 1, "blue", "A/B 测试请求失败, 继续使用缓存实验数据",
         false},
        {"failed forced gives none", 10, true, std::nullopt, 1, "", "A/B 测试请求失败, 继续使用缓存实验数据", true},
        {"forced while fresh", 10, true, red, 1, "red", "", true},
        {"empty data", 601, false, std::string(R"({"data":[]})"), 1, "", "没有找到实验 ID: lobby_theme", true},
        {"absent data", 601, false, std::string(R"({"other":1})"), 1, "", "没有找到实验 ID: lobby_theme", true},
        {"data not an array", 601, false, std::string(R"({"data":{"id":"lobby_theme"}})"), 1, "", "没有找到实验 ID",
         true},
        {"empty body", 601, false, std::string(), 1, "", "A/B 测试响应数据为空", true},
        {"not JSON", 601, false, std::string("<html>"), 1, "blue", "响应内容解析失败: ", false},
        {"null value skipped", 601, false,
         std::string(
             R"({"data":[{"id":"lobby_theme","variables":[{"name":"color","value":null},{"name":"color","value":"green"}]}]})"),
         1, "green", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a row would start with the cache and the age that the previous row
        // left.
        ABTestService::ResetForTests();
        Service().SetClock([this] { return now.load(); });
        Service().SetServerHost(Host("/scripted"));
        server.Faults().ClearAll();
        now = kStart;
        Script(blue);
        std::optional<bool> first;
        Service().FetchExperiments([&](bool ok) { first = ok; });
        ASSERT_TRUE(Pump([&] { return first.has_value(); }));

        // The clock counts milliseconds, so 601 s becomes 601000.
        now = kStart + c.advanceSeconds * 1000;
        // Taken after the priming fetch, so that only the requests of the fetch under test are
        // counted.
        const auto before = server.Log().Count(std::string("/scripted") + Endpoints::kPath);
        if (c.answer)
            Script(*c.answer);
        else
            server.SetFault(std::string("/scripted") + Endpoints::kPath, devserver::Fault{.status = 500});
        logs.Clear();
        // Optional, because empty text is a valid result here and must differ from a callback that
        // has not run.
        std::optional<std::string> color;
        auto take = [&](const std::string& v) { color = v; };
        if (c.forced)
            TolvaABTest::ForcedFetchVariable("lobby_theme", "color", take);
        else
            TolvaABTest::FetchVariable("lobby_theme", "color", take);
        ASSERT_TRUE(Pump([&] { return color.has_value(); }));
        EXPECT_EQ(*color, c.color);
        EXPECT_EQ(server.Log().Count(std::string("/scripted") + Endpoints::kPath) - before,
                  static_cast<size_t>(c.requests));
        // A row without a warning text checks nothing here; it does not claim that the log stayed
        // empty.
        if (*c.warning) {
            EXPECT_TRUE(logs.Contains(c.warning, engine::LogType::Warning));
        }

        // The fault has to go before the follow-up fetch, so that a request sent by it is answered
        // normally. The log then shows whether the cache was still fresh: in the "stale" row the
        // red answer was just stored, so none is sent.
        server.Faults().ClearAll();
        const auto sent = server.Log().Count(std::string("/scripted") + Endpoints::kPath);
        std::optional<bool> again;
        Service().FetchExperiments([&](bool ok) { again = ok; });
        ASSERT_TRUE(Pump([&] { return again.has_value(); }));
        EXPECT_EQ(server.Log().Count(std::string("/scripted") + Endpoints::kPath) - sent, c.freshAfter ? 0u : 1u);
    }
}

TEST_F(ABTestTest, TypedReadSkipsAFailedConversionAndFallsBackToTheDefault) {
    Service().SetServerHost(Host("/scripted"));
    struct Case {
        const char* values;
        int expected;
        bool warned;
    };
    // "ten" fails to convert, is warned about, and the search goes on to 30; with no later value
    // the default -1 is returned. The text "25" converts. 2.5 is not whole and 4294967296, which
    // is 2 to the 32nd, does not fit an int. A null is passed over without a warning.
    const std::vector<Case> cases = {
        {R"(["ten", 30])", 30, true}, {R"(["ten"])", -1, true},      {R"(["25"])", 25, false},
        {R"([2.5])", -1, true},       {R"([4294967296])", -1, true}, {R"([null, 7])", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        Json variables = Json::array();
        // All values share one variable name, so the reader meets them as duplicates, in this
        // order.
        for (const auto& v : Json::parse(c.values)) variables.push_back({{"name", "discount"}, {"value", v}});
        Script(Json({{"data", Json::array({{{"id", "lobby_theme"}, {"variables", variables}}})}}).dump());
        logs.Clear();
        std::optional<int> discount;
        // Forced, because the clock stands still and a plain fetch would return the previous row's
        // cached answer.
        TolvaABTest::ForcedFetchVariable<int>("lobby_theme", "discount", -1, [&](int v) { discount = v; });
        ASSERT_TRUE(Pump([&] { return discount.has_value(); }));
        EXPECT_EQ(*discount, c.expected);
        EXPECT_EQ(logs.Contains("转换实验参数 discount 失败: ", engine::LogType::Warning), c.warned);
    }
}

TEST_F(ABTestTest, EmptyIdAnswersAtOnceAndNoHostNeverAnswers) {
    std::vector<std::string> seen;
    TolvaABTest::FetchExperiment("",
                                 [&](const std::optional<ABExperiment>& e) { seen.push_back(e ? "some" : "none"); });
    TolvaABTest::FetchVariable<int>("", "discount", 5, [&](int v) { seen.push_back(std::to_string(v)); });
    TolvaABTest::FetchExperimentsByVariable(
        "", [&](const std::vector<ABExperiment>& list) { seen.push_back(std::to_string(list.size())); });
    // Checked without running a frame, so these callbacks must have run inside the calls. The
    // typed read hands back its default, 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "5", "0"}));
    EXPECT_TRUE(logs.Contains("FetchExperiment 实验 ID 为空", engine::LogType::Warning));
    EXPECT_TRUE(logs.Contains("FetchExperimentsByVariable 变量 Key 为空", engine::LogType::Warning));

    bool called = false;
    // With a valid id but no host, the call logs an error and drops the callback, so a caller
    // cannot count on an answer.
    TolvaABTest::FetchExperiment("lobby_theme", [&](const std::optional<ABExperiment>&) { called = true; });
    player->RunFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs.Contains("请先设置 A/B 测试服务器地址", engine::LogType::Error));
    EXPECT_EQ(server.Log().Entries().size(), 0u);
}

TEST(ABExperimentReaders, ReadPropertiesAndVariables) {
    // Holds a number and a null as plain properties, and among the variables a duplicate name, an
    // empty name and a null value, each of which the readers treat differently.
    auto raw = std::make_shared<const Json>(Json::parse(R"({
        "id": "exp", "group_id": 7, "note": null, "weight": "3",
        "variables": [
            {"name": "color", "value": "blue"}, {"name": "", "value": 1}, {"name": "n", "value": null},
            {"name": "color", "value": "red"}, {"name": "obj", "value": {"a": [1, true]}}, {"name": "flag", "value": true}
        ]})"));
    ABExperiment e(raw);
    EXPECT_EQ(e.Id(), "exp");
    EXPECT_EQ(e.GroupId(), "7");
    EXPECT_TRUE(e.HasProperty("note"));
    EXPECT_EQ(e.GetProperty("note"), "");
    // A null property yields the default, while text that can be read as a number converts. Text
    // that cannot, such as "exp", throws instead of falling back to the default.
    EXPECT_EQ(e.GetProperty<int>("note", 4), 4);
    EXPECT_EQ(e.GetProperty<int>("weight", 0), 3);
    EXPECT_THROW(e.GetProperty<int>("id", 0), zantrel::tolvadb::abtest::ABConversionError);
    // Of two entries with one name, the single read returns the first, "blue", whereas
    // GetAllVariable below keeps the last, "red".
    EXPECT_EQ(e.GetVariable("color"), "blue");
    EXPECT_EQ(e.GetVariable("obj"), R"({"a":[1,true]})");
    EXPECT_EQ(e.GetVariable<bool>("flag", false), true);
    // An entry with a null value still counts as present, and names are matched with their case.
    EXPECT_TRUE(e.HasVariable("n"));
    EXPECT_FALSE(e.HasVariable("Color"));
    const auto all = e.GetAllVariable();
    std::vector<std::string> names;
    for (const auto& [name, value] : all) names.push_back(name + "=" + value.dump());
    // The entries with an empty name and with a null value are left out. "color" keeps the place
    // of its first entry but takes the value of its second.
    EXPECT_EQ(names, (std::vector<std::string>{R"(color="red")", R"(obj={"a":[1,true]})", "flag=true"}));
    EXPECT_EQ(&*e.rawData(), &*raw);  // shared, not copied
    EXPECT_EQ(Json::parse(e.ToString()), *raw);

    // The element 3 is not an object, so the search throws on reaching it, before it gets to "x".
    // A typed read with a default throws too.
    ABExperiment broken(std::make_shared<const Json>(Json::parse(R"({"variables": [3, {"name": "x", "value": 1}]})")));
    EXPECT_THROW(broken.GetVariable("x"), Json::type_error);
    EXPECT_THROW(broken.GetVariable<int>("x", 0), Json::type_error);
    // Variables that are not an array are treated as if there were none, without an exception.
    ABExperiment none(std::make_shared<const Json>(Json::parse(R"({"variables": "no"})")));
    EXPECT_EQ(none.Variables(), nullptr);
    EXPECT_FALSE(none.HasVariable("x"));
}

}  // namespace
}  // namespace analyticstest
