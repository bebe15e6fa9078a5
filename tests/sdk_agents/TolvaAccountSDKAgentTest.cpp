/*
 * Checks that the account agent guards and forwards its operations, using a back end that writes
 * each call it receives into a list. Before Init an operation only logs an error; the first Init
 * creates and starts the back end, and later ones only warn. From then on the operations reach the
 * back end in order with their arguments. A separate test covers how native error codes become
 * login results.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TolvaAccount/NativeAccountSDK.h"
#include "TolvaAccount/TolvaAccountSDKAgent.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel::test {
namespace {

// Records what the agent forwards.
class RecordingBackEnd final : public BaseAccountSDK {
public:
    // Holds only a reference to the fixture's list, so the record can be read without access to
    // the back end, and the list must outlive it.
    explicit RecordingBackEnd(std::vector<std::string>& calls) : calls_(calls) {}
    void InitSDK(bool isRelease) override { calls_.push_back(isRelease ? "InitSDK(release)" : "InitSDK(dev)"); }
    // Answers inside the call, so the tests can count answers without running frames.
    void Login(LoginCallback callback) override {
        calls_.push_back("Login");
        AccountLoginResult result;
        result.status = AccountLoginStatus::Success;
        result.accessToken = "token";
        if (callback) callback(result);
    }
    void Logout() override { calls_.push_back("Logout"); }
    void RevokeFreezeTime() override { calls_.push_back("RevokeFreezeTime"); }
    // Records the call but leaves the callback unused, which is why Everything yields one answer
    // and not two.
    void FetchAnnouncement(AnnouncementCallback) override { calls_.push_back("FetchAnnouncement"); }
    void OpenWechatMiniGame(const std::string& name, const std::string& originId, const std::string& path) override {
        calls_.push_back("OpenWechatMiniGame(" + name + "," + originId + "," + path + ")");
    }

private:
    std::vector<std::string>& calls_;
};

class AccountAgent : public ::testing::Test {
protected:
    // The agent is a singleton, so it is reset before the maker is installed. The maker has to be
    // in place before Init, which is when the back end is created.
    void SetUp() override {
        TolvaAccountSDKAgent::ResetForTests();
        TolvaAccountSDKAgent::SetBackEndMaker([this] { return std::make_shared<RecordingBackEnd>(calls); });
    }
    void TearDown() override { TolvaAccountSDKAgent::ResetForTests(); }

    // Calls each forwarded operation once, in the order the expected list relies on. The counter
    // rises for a login or announcement answer, so it shows whether callbacks ran.
    void Everything(TolvaAccountSDKAgent& agent, int& answers) {
        agent.Login([&](AccountLoginResult) { ++answers; });
        agent.Logout();
        agent.RevokeFreezeTime();
        agent.FetchAnnouncement(
            [&](const std::optional<std::string>&, const std::optional<std::string>&) { ++answers; });
        agent.OpenWechatMiniGame("n", "o", "p");
    }

    engine::LogCapture logs;
    std::vector<std::string> calls;
};

TEST_F(AccountAgent, BeforeInitEveryOperationOnlyLogsTheError) {
    auto& agent = TolvaAccountSDKAgent::Instance();
    int answers = 0;
    Everything(agent, answers);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(calls.empty());
    // One error for each of the five operations. The callbacks stay silent, so a caller gets no
    // failure result before Init.
    EXPECT_EQ(logs.Count(engine::LogType::Error), 5u);
    EXPECT_TRUE(logs.Contains("请先调用 TolvaAccountSDKAgent.Instance.Init() 初始化", engine::LogType::Error));
}

TEST_F(AccountAgent, InitStartsTheBackEndOnceAndTheOperationsReachIt) {
    auto& agent = TolvaAccountSDKAgent::Instance();
    agent.Init(true);
    // Passes the opposite value on purpose: if this second Init got through, the list below would
    // also hold "InitSDK(dev)".
    agent.Init(false);
    EXPECT_TRUE(logs.Contains("请勿重复初始化 TolvaAccountSDKAgent", engine::LogType::Warning));
    int answers = 0;
    Everything(agent, answers);
    EXPECT_EQ(answers, 1);  // the recording back-end answers the login only
    EXPECT_EQ(calls, (std::vector<std::string>{"InitSDK(release)", "Login", "Logout", "RevokeFreezeTime",
                                               "FetchAnnouncement", "OpenWechatMiniGame(n,o,p)"}));
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
}

// Only -101 means that the player cancelled. The similar looking -1001 and -3101 are failures, and
// so is 0, because this mapping is for failures only. Code and message pass through unchanged.
TEST(NativeAccountSDK, ACancelledLoginIsCancelledEveryOtherFailureFailed) {
    struct Case {
        std::int32_t code;
        AccountLoginStatus status;
    } cases[] = {{-101, AccountLoginStatus::Cancelled},
                 {-1001, AccountLoginStatus::Failed},
                 {401, AccountLoginStatus::Failed},
                 {-3101, AccountLoginStatus::Failed},
                 {0, AccountLoginStatus::Failed}};
    for (const auto& c : cases) {
        const auto result = NativeAccountSDK::FailureResult(c.code, "message " + std::to_string(c.code));
        EXPECT_EQ(result.status, c.status) << c.code;
        EXPECT_EQ(result.errorCode, c.code);
        EXPECT_EQ(result.errorMsg, "message " + std::to_string(c.code));
        EXPECT_FALSE(result.accessToken);
        EXPECT_FALSE(result.frozenMsg);
    }
}

}  // namespace
}  // namespace zantrel::test
