/*
 * Drives the configuration manager through a scripted transport and a manual clock, and checks
 * what it makes of the replies. An attempt waits half a second, goes out in a register step, and
 * its answer comes back through the main-thread queue in a later frame. A good reply sets the
 * switches and device values and calls the start callback; a lone -1 calls the quit callback; a
 * failed attempt is retried up to three times before quitting. Tests that loop over cases build a
 * new manager per case while the clock runs on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/Host/UpdateRegister.h"

namespace perftest {
namespace {

using Manager = pa::PerfanalyzerConfigManager;
using State = Manager::UrlState;

class ConfigManagerTest : public PerfTest {
protected:
    // The base SetUp must run first, since it creates the player and the application settings. The
    // token supplies the Authorization header, and its Dev type selects the local server address.
    void SetUp() override {
        PerfTest::SetUp();
        reg.Init();
        pa::PerfAnalyzerToken::InitToken(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev);
    }
    void TearDown() override {
        // Goes down in reverse order: the manager is cleared while the register and the player
        // still exist, because its frame step is run by the register.
        if (manager) manager->Clear();
        manager.reset();
        reg.Clear();
        PerfTest::TearDown();
    }
    void Create() {
        // The callbacks just count calls, so a test can tell a single start or quit from a
        // repeated one. They capture the fixture, which outlives the manager.
        manager = std::make_shared<Manager>([this] { ++starts; }, [this] { ++quits; }, transport.Bind());
    }
    // One frame at t: the main-thread queue (answers) first, then the manager's frame step.
    void Step(double t) {
        FrameAt(t);
        reg.OnUpdate(0.0f);
    }
    // Sends the pending attempt at t and reads its answer a moment later.
    void Attempt(double t) {
        // The frame inside this step finds no answer yet; the register update then sends the
        // request, and the fake transport queues its answer at once. The second step's frame runs
        // that answer, and its update acts on the result in the same step.
        Step(t);
        Step(t + 0.1);
    }

    pa::UpdateRegister reg;
    std::shared_ptr<Manager> manager;
    int starts = 0;
    int quits = 0;
};

// The arguments are pasted in as raw JSON, so the caller chooses the type: "\"5\"" sends a text
// and "5" a number.
std::string Reply(const std::string& featureJson, const std::string& level = "\"0\"",
                  const std::string& time = "\"0\"") {
    return "{\"feature\":" + featureJson + ",\"device_level\":" + level + ",\"time\":" + time + "}";
}

struct SwitchCase {
    const char* name;
    std::string body;
    bool starts;
    std::vector<int> closed;
};

// Quitting needs -1 to be the sole entry: "-1,5" starts and closes 5. Entries that are not
// numbers, do not fit an int (2147483648 is one too many) or name no closable switch are skipped
// without failing the reply, so "1,2,3,abc,,-4" closes nothing.
TEST_F(ConfigManagerTest, TheFeatureTextClosesSwitchesOrQuits) {
    const std::vector<SwitchCase> cases = {
        {"empty", Reply("\"\""), true, {}},
        {"two ids", Reply("\"5,21\""), true, {5, 21}},
        {"nothing valid", Reply("\"1,2,3,abc,,-4\""), true, {}},
        {"leading blank", Reply("\" 7\""), true, {7}},
        {"blanks around", Reply("\"4, 31 ,30\""), true, {4, 30, 31}},
        {"minus one", Reply("\"-1\""), false, {}},
        {"minus one and five", Reply("\"-1,5\""), true, {5}},
        {"unconsulted switch", Reply("\"25\""), true, {25}},
        {"overflow", Reply("\"2147483648\""), true, {}},
        {"unknown id", Reply("\"99\""), true, {}},
        {"number", Reply("5"), true, {5}},
        {"number minus one", Reply("-1"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starts = quits = 0;
        transport.script = {FakeTransport::Ok(c.body)};
        Create();
        // The clock is not rewound between cases, so the time is relative: the first case sends at
        // 0.5 and reads at 0.6, the second sends at 1.1.
        Attempt(0.5 + clock().Now());

        EXPECT_EQ(starts, c.starts ? 1 : 0);
        EXPECT_EQ(quits, c.starts ? 0 : 1);
        if (c.starts) {
            // Walking the whole range also catches switches left over from the case before: 5 and
            // 21, closed by "two ids", must be open again in the next one.
            for (int id = 1; id <= 31; ++id) {
                const bool closed = std::find(c.closed.begin(), c.closed.end(), id) != c.closed.end();
                EXPECT_EQ(Manager::OnCheckOpen(id), !closed) << "switch " << id;
            }
        }
        manager->Clear();
        manager.reset();
    }
}

TEST_F(ConfigManagerTest, ClosedFeaturesAnswerBySignToo) {
    transport.script = {FakeTransport::Ok(Reply("\"5,21\""))};
    Create();
    Attempt(0.5);
    EXPECT_FALSE(Manager::OnCheckOpen("PerfAnalyzerCPU"));
    EXPECT_FALSE(Manager::OnCheckOpen("PerfAnalyzerNetwork"));
    EXPECT_TRUE(Manager::OnCheckOpen("PerfAnalyzerGCFrame"));
    // A sign that is not known counts as open, so a closed list cannot block it.
    EXPECT_TRUE(Manager::OnCheckOpen("NoSuchFeature"));
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] 关闭的功能列表【5,21】"));
}

struct ValueCase {
    const char* name;
    std::string body;
    int deviceLevel;
    int highFrame;
    std::int64_t serverTime;
};

TEST_F(ConfigManagerTest, RepliedValuesReadTheSameAsNumbersOrTexts) {
    const std::vector<ValueCase> cases = {
        {"texts", R"({"feature":"","device_level":"2","device_high_frame_rate_status":"1","time":"1700000000"})", 2, 1,
         1700000000},
        {"numbers", R"({"feature":"","device_level":2,"device_high_frame_rate_status":1,"time":1700000000})", 2, 1,
         1700000000},
        {"unparsable values are ignored", R"({"feature":"","device_level":"high","time":"soon"})", 0, 0, 0},
        {"whole float", R"({"feature":"","device_level":3.0,"time":"5"})", 3, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values that cannot be parsed leave the stored ones untouched, so without this reset the
        // third case would still see 2, 1 and 1700000000 from the second.
        pa::DeviceInfoManager::ResetStatics();
        pa::PerfAnalyzerTimeData::Reset();
        starts = 0;
        transport.script = {FakeTransport::Ok(c.body)};
        Create();
        Attempt(0.5 + clock().Now());
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(pa::DeviceInfoManager::ConfigDeviceLevel(), c.deviceLevel);
        EXPECT_EQ(pa::DeviceInfoManager::ConfigDeviceHighFrame(), c.highFrame);
        EXPECT_EQ(pa::PerfAnalyzerTimeData::ConfigServerTime(), c.serverTime);
        manager->Clear();
        manager.reset();
    }
}

// The feature, device level and time members are required even when the status is 200. The high
// frame rate member is not: replies without it start normally in the test above.
TEST_F(ConfigManagerTest, MalformedRepliesAndTransportFailuresAreFailedAttempts) {
    const std::vector<std::pair<const char*, FakeTransport::Answer>> cases = {
        {"not json", FakeTransport::Ok("feature=5")},
        {"not an object", FakeTransport::Ok("[1,2]")},
        {"no feature", FakeTransport::Ok(R"({"device_level":"1","time":"1"})")},
        {"no device level", FakeTransport::Ok(R"({"feature":"","time":"1"})")},
        {"no time", FakeTransport::Ok(R"({"feature":"","device_level":"1"})")},
        {"status 500", FakeTransport::Status(500)},
        {"status 401", FakeTransport::Status(401)},
        {"refused", FakeTransport::Refused()},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        starts = quits = 0;
        transport.script = {answer};
        Create();
        const double t = 0.5 + clock().Now();
        Step(t);
        // Running the frame without the register update stops between two steps that Attempt would
        // merge, so the Error state can be seen before the retry replaces it.
        FrameAt(t + 0.1);  // the answer only
        EXPECT_EQ(manager->State(), State::Error);
        reg.OnUpdate(0.0f);  // the retry begins
        EXPECT_EQ(manager->State(), State::GettIng);
        EXPECT_EQ(manager->CurrentRetryCount(), 1);
        EXPECT_EQ(starts + quits, 0);
        manager->Clear();
        manager.reset();
    }
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 配置获取失败，尝试第 1/3 次重连...", engine::LogType::Warning));
}

TEST_F(ConfigManagerTest, FourFailedAttemptsEndInQuit) {
    // The first attempt plus three retries use up the four failures. The fifth, good answer is
    // there to show that it is not fetched.
    transport.script = {FakeTransport::Status(500), FakeTransport::Status(500), FakeTransport::Status(500),
                        FakeTransport::Status(500), FakeTransport::Ok(Reply("\"\""))};
    Create();
    // Reading a failure also begins the next wait, so the sends fall at 0.5, 1.1, 1.7 and 2.3.
    for (int i = 0; i < 4; ++i) Attempt(clock().Now() + 0.5);  // each retry goes out 0.5 s after it began

    EXPECT_EQ(transport.requests.size(), 4u);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 配置获取失败，已达到最大重试次数 3，放弃连接 。最后错误信息：",
                              engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("HTTP status 500", engine::LogType::Error));

    Attempt(clock().Now() + 0.5);  // the step left the register: nothing more is sent
    EXPECT_EQ(transport.requests.size(), 4u);
}

TEST_F(ConfigManagerTest, ThreeFailuresThenSuccessStartsAndSaysSo) {
    // A refused connection, a bad status and an unreadable body count against the same retry
    // limit, and success on the last permitted attempt still starts.
    transport.script = {FakeTransport::Refused(), FakeTransport::Status(502), FakeTransport::Ok("oops"),
                        FakeTransport::Ok(Reply("\"7\""))};
    Create();
    for (int i = 0; i < 4; ++i) Attempt(clock().Now() + 0.5);  // each retry goes out 0.5 s after it began

    EXPECT_EQ(starts, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(Manager::OnCheckOpen(7));
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 配置获取成功（重试 3 次后成功）"));
}

TEST_F(ConfigManagerTest, TheAttemptGoesOutHalfASecondAfterItBegan) {
    Create();
    Step(0.49);
    EXPECT_TRUE(transport.requests.empty());
    Step(0.5);
    ASSERT_EQ(transport.requests.size(), 1u);

    const auto& request = transport.requests[0];
    EXPECT_EQ(request.method, "GET");
    // The model "Test Phone 7/α&x" is percent-encoded as UTF-8 bytes, so its ampersand cannot
    // split the query. The empty device_soc stays in the query as a bare key.
    EXPECT_EQ(request.url,
              "http://127.0.0.1:6088/1.0/report/get_config?device=Test%20Phone%207%2F%CE%B1%26x"
              "&memory_size=8192&processor_frequency=2400&processor_count=8&device_soc=");
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "Authorization");
    EXPECT_EQ(request.headers[0].second, kToken);
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(10000));
}

TEST_F(ConfigManagerTest, ClearDropsTheAnswerInFlightAndClosesEverySwitch) {
    Create();
    Step(0.5);
    manager->Clear();
    // The answer was already queued when Clear ran, so this frame still delivers it. The manager
    // must ignore it, which shows in the unchanged state and the untouched counters.
    Step(0.6);
    EXPECT_EQ(starts + quits, 0);
    EXPECT_EQ(manager->State(), State::GettIng);
    EXPECT_FALSE(Manager::OnCheckOpen(5));
    EXPECT_EQ(Manager::Manager(), nullptr);
}

class WebConfigManagerTest : public ConfigManagerTest {
protected:
    // The base SetUp reads this through a virtual call after construction, so the override is in
    // force before the manager exists.
    engine::RuntimePlatform platform() const override { return engine::RuntimePlatform::WebGLPlayer; }
};

TEST_F(WebConfigManagerTest, TheWebBuildAsksAtOnceWithTheShortQuery) {
    transport.script = {FakeTransport::Ok(Reply("\"9\""))};
    Create();
    // On this platform the request leaves while the manager is being constructed, with no
    // half-second wait and no register step.
    ASSERT_EQ(transport.requests.size(), 1u);
    EXPECT_EQ(transport.requests[0].url,
              "http://127.0.0.1:6088/1.0/report/get_config?device=Test%20Phone%207%2F%CE%B1%26x&memory_size=8192");
    // A single step is enough: its frame delivers the answer queued by Create, and its update acts
    // on it.
    Step(0.1);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(Manager::OnCheckOpen(9));
    EXPECT_TRUE(logs.Contains("CheckRequestState Success"));
}

}  // namespace
}  // namespace perftest
