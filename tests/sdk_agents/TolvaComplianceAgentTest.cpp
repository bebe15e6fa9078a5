/*
 * Tests the compliance agent on top of the real compliance module, with a fake account that
 * supplies login state and real-name data. StarCompliance makes the module read that account, and
 * its verdict returns through the agent's observer methods, which run the game's success or
 * confirm action. Some tests call those methods directly to cover single answers, while the last
 * one goes the whole way. The agent must be initialised first, and the account registered before
 * the modules are set up.
 */
#include <gtest/gtest.h>

#include "AgentsFixture.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NotificationCenter/NotificationCenter.h"
#include "TolvaComplianceAgent.h"
#include "TolvaCompliance.h"

namespace agentstest {
namespace {

using zantrel::TolvaComplianceAgent;

class Profile final : public zantrel::IModelProfile {
public:
    std::string UserID() const override { return "u1"; }
    std::string UserName() const override { return "player"; }
    std::string LoginOptionName() const override { return "guest"; }
    bool IsGuest() const override { return true; }
};

// A logged-in account with the real-name data the test sets; counts the compliance checks.
class Account final : public zantrel::ITolvaModule, public zantrel::IRegisterAccountService {
public:
    // The modules look each other up by identifier, so this one makes the fake stand in for the
    // account service.
    std::string Identifier() const override { return zantrel::ServiceIdentifier::AccountService; }
    std::int32_t Level() const override { return 110; }
    void Setup() override {}
    runtime::Event<>& OnLoginEvent() override { return login_; }
    runtime::Event<>& OnLogoutEvent() override { return logout_; }
    std::shared_ptr<const zantrel::IModelInnerToken> InnerToken() const override { return nullptr; }
    // A null profile is how the module learns that nobody is logged in. The counter rises for each
    // lookup, which lets tests see whether a start reached the module.
    std::shared_ptr<const zantrel::IModelProfile> Profile() const override {
        ++checks;
        return loggedIn ? std::make_shared<agentstest::Profile>() : nullptr;
    }
    void RefreshInnerToken(zantrel::ResultCallable<> callable) override {
        callable.InvokeFailure(zantrel::ServiceError(401, "no"));
    }
    runtime::Json ExtraData() const override { return extra; }
    bool loggedIn = true;
    // Defaults to an adult whose check has succeeded, so a start runs the success action unless a
    // test changes the data.
    runtime::Json extra = {{"nppa_status", 1}, {"adult", true}, {"remain_time", 0}};
    // Mutable because Profile() is const and still has to count.
    mutable int checks = 0;

private:
    runtime::Event<> login_, logout_;
};

// The agent over the real compliance module and a fake account module.
class TolvaComplianceAgentTest : public AgentsTest {
protected:
    // Cleaning comes first because the registry is shared by the whole process. The account and
    // the compliance module must both be registered before Setup() runs.
    void SetUp() override {
        AgentsTest::SetUp();
        Clean();
        zantrel::ModuleRegister::Service().Register(account);
        zantrel::TolvaCompliance::PreLoadRuntimeAntiServiceModule();
        zantrel::ModuleRegister::Service().Setup();
    }
    void TearDown() override {
        AgentsTest::TearDown();
        Clean();
    }
    static void Clean() {
        zantrel::TolvaComplianceAgent::ResetForTests();
        zantrel::TolvaCompliance::Reset();
        zantrel::ModuleRegister::Service().Reset();
        zantrel::NotificationCenter::Default().Reset();
    }
    // The test keeps its own pointer, so it can change the login state and the data after the
    // module has been registered.
    std::shared_ptr<Account> account = std::make_shared<Account>();
    int successes = 0;
    int confirms = 0;
    TolvaComplianceAgent& agent() { return TolvaComplianceAgent::Instance(); }
};

TEST_F(TolvaComplianceAgentTest, BeforeInitNothingStarts) {
    agent().StarCompliance([this] { ++successes; }, [this] { ++confirms; });
    EXPECT_TRUE(logs.Contains("请先调用 TolvaComplianceAgent.Instance.Init() 初始化", engine::LogType::Error));
    // No profile lookup means that the start was stopped in the agent and never reached the
    // module.
    EXPECT_EQ(account->checks, 0);
    // An adult with a successful check would normally be let in, so the count of 0 shows that
    // results are ignored too before Init.
    agent().OnRealnameCerResult("Success", true, 0);
    EXPECT_EQ(successes, 0);
}

TEST_F(TolvaComplianceAgentTest, InitOnceThenStartKeepsTheLatestActions) {
    agent().Init();
    agent().Init();
    EXPECT_TRUE(logs.Contains("请勿重复初始化 TolvaComplianceAgent", engine::LogType::Warning));
    int old = 0;
    // With nobody logged in, the first start ends in an error and leaves its action unused. The
    // second start replaces that action, so only the new one runs.
    account->loggedIn = false;
    agent().StarCompliance([&old] { ++old; }, nullptr);
    account->loggedIn = true;
    agent().StarCompliance([this] { ++successes; }, [this] { ++confirms; });
    // One lookup per start: the logged-out one and the logged-in one.
    EXPECT_EQ(account->checks, 2);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(successes, 1);
}

TEST_F(TolvaComplianceAgentTest, WhoMayPlay) {
    struct Case {
        bool adult;
        int64_t remain;
        int successes;
    };
    agent().Init();
    agent().StarCompliance([this] { ++successes; }, [this] { ++confirms; });
    // An adult may play whatever the remaining time, even -1, while a minor needs more than 0. The
    // status "Pending" stays the same in each row and does not affect the outcome.
    for (const auto& c : {Case{true, 0, 1}, Case{false, 0, 0}, Case{false, 1, 1}, Case{true, -1, 1}}) {
        // Reset for each row, because the start above has already run the success action once for
        // the default adult.
        successes = 0;
        agent().OnRealnameCerResult("Pending", c.adult, c.remain);
        EXPECT_EQ(successes, c.successes) << c.adult << " " << c.remain;
    }
    EXPECT_TRUE(logs.Contains(
        "[TolvaComplianceAgent] OnRealnameCerResultAction. result.NppaStatus:Pending, result.IsAdult: False, "
        "result.RemainTime: 1"));
}

TEST_F(TolvaComplianceAgentTest, NoticesConfirmedOrSwitchedRunTheConfirmAction) {
    agent().Init();
    account->loggedIn = false;  // the start answers with the not-logged-in error only
    agent().StarCompliance([this] { ++successes; }, [this] { ++confirms; });
    agent().OnNotDuringGameTime();
    agent().OnRetryRealnameAuth();
    agent().OnRealnameCerError(1001, "timeout");
    // The notices and the error only report something. The confirm action waits until the player
    // has responded.
    EXPECT_EQ(confirms, 0);
    agent().OnNotDuringGameTimeConfirm();
    agent().OnSwitchOther();
    // One for the confirmed notice and one for switching to another account.
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(
        logs.Contains("[TolvaComplianceAgent] OnRetryRealnameAuthAction. error.Code: 1001, error.Message: timeout",
                      engine::LogType::Error));
}

// Status 1 is reported as Success and 2 as Waiting. A minor with status 1 and no time left gets
// the game-time notice instead of a result, while the waiting minor, also with 0 left, still gets
// a result that does not let them play.
TEST_F(TolvaComplianceAgentTest, TheModulesAnswersReachTheGameThroughTheObserver) {
    struct Case {
        const char* name;
        bool loggedIn;
        runtime::Json extra;
        int successes;
        const char* line;
    } cases[] = {
        {"adult",
         true,
         {{"nppa_status", 1}, {"adult", true}, {"remain_time", 0}},
         1,
         "[TolvaComplianceAgent] OnRealnameCerResultAction. result.NppaStatus:Success, result.IsAdult: True, "
         "result.RemainTime: 0"},
        {"waiting minor",
         true,
         {{"nppa_status", 2}, {"adult", false}, {"remain_time", 0}},
         0,
         "[TolvaComplianceAgent] OnRealnameCerResultAction. result.NppaStatus:Waiting, result.IsAdult: False, "
         "result.RemainTime: 0"},
        {"minor without time",
         true,
         {{"nppa_status", 1}, {"adult", false}, {"remain_time", 0}},
         0,
         "[TolvaComplianceAgent] OnNotDuringGameTimeAction"},
        {"nobody", false, runtime::Json::object(), 0,
         "[TolvaComplianceAgent] OnRetryRealnameAuthAction. error.Code: -1, error.Message: "
         "当前未登录账号，无法执行此功能"},
    };
    agent().Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case looks for its own line, so lines from an earlier case must not be able to
        // satisfy it.
        logs.Clear();
        successes = 0;
        account->loggedIn = c.loggedIn;
        account->extra = c.extra;
        // Drops the verdict kept from the previous case, so the next start is judged on the data
        // just set.
        zantrel::TolvaCompliance::AntiService()->UpdateCerModel(nullptr);
        agent().StarCompliance([this] { ++successes; }, [this] { ++confirms; });
        EXPECT_EQ(successes, c.successes);
        EXPECT_TRUE(logs.Contains(c.line)) << c.line;
    }
}

}  // namespace
}  // namespace agentstest
