/*
 * Exercises the user centre's handlers without a real web page: provider binding, the page
 * address, the web config, account switching and the kit running on its own thread. Most tests
 * call the common handler directly and get its answers in the results list through Recorder(),
 * while observer callbacks land in heard, so both content and order can be compared. The threaded
 * test goes through the Android proxy instead, and its answers reach a recording notifier. The
 * last test needs a finished login and builds on the account flow fixture.
 */
#include "AccountFixture.h"
#include "FlowFixture.h"

#include "Account/AccountService.h"
#include "Account/TolvaAccount.h"
#include "LinuxUserCenterKit.h"
#include "NativeBroadcaster.h"
#include "NativeClassOverride.h"
#include "NativePlatformKit/Android/AndroidNotificationHelper.h"
#include "UserCenter/AndroidUserCenterHandlerImpl.h"
#include "UserCenter/CommonUserCenterHandlerImpl.h"
#include "UserCenter/TolvaUserCenter.h"
#include "UserCenter/UserCenterConfig.h"
#include "UserCenter/UserCenterLogger.h"

#include <gtest/gtest.h>

#include <mutex>

namespace zantrel::test {
namespace {

// Records the page's answers (they come on the main thread here, through the proxy's reporter).
class RecordingNotifier final : public android::NativeUserCenterNotifier {
public:
    void onSuccess(const std::string& id, const std::string& data) override { Add(id + " onSuccess " + data); }
    void onFailure(const std::string& id, std::int32_t code, const std::string& message) override {
        Add(id + " onFailure " + std::to_string(code) + " " + message);
        // The kit waits for its answer.
        android::LinuxUserCenterKit::Instance().Answer(id, "onFailure " + std::to_string(code) + " " + message);
    }
    // Returns a copy made under the lock, so the caller can compare it while a later callback
    // appends to the original.
    std::vector<std::string> answers() {
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::vector<std::string> answers_;
};

class UserCenterTest : public AccountTest {
protected:
    // Adds the page addresses to the base fixture's config and routes the observer's callbacks
    // into heard. The base set-up runs first because config_ is used right after it.
    void SetUp() override {
        AccountTest::SetUp();
        UserCenterLogger::SetEnable(true);
        auto pages = std::make_shared<UserCenterConfig>();
        // This address ends in a slash and the overseas one does not. The address test expects
        // exactly one slash before game-user-center for both, so together they cover both ways of
        // joining.
        pages->MainlandUrl = "https://uc.test/";
        pages->OverseasUrl = "https://uc-global.test";
        pages->DevelopLocalUrl = "http://127.0.0.1:18080/uc";
        config_->extras.push_back(pages);
        observer->OnLogoutAction = [this] { heard.push_back("OnLogout"); };
        observer->OnSwitchOtherAccountAction = [this] { heard.push_back("OnSwitchOtherAccount"); };
        observer->OnDeregisterAction = [this] { heard.push_back("OnDeregister"); };
        observer->OnOpenAction = [this] { heard.push_back("OnOpen"); };
        observer->OnClosedAction = [this] { heard.push_back("OnClosed"); };
    }
    void TearDown() override {
        UserCenterLogger::Reset();
        AccountTest::TearDown();
    }
    // Builds a callable that turns each answer into one line: success gives "cb1 ok", failure
    // gives the id, code and message, as in "cb1 -100 未知绑定渠道". It captures the fixture and appends
    // without a lock, so it must be called on the test's thread and while the fixture lives.
    NativeResultCallable Recorder() {
        NativeResultCallable callable;
        callable.OnSuccessAction = [this](const std::string& id) { results.push_back(id + " ok"); };
        callable.OnErrorAction = [this](const std::string& id, const ServiceError& e) {
            results.push_back(id + " " + std::to_string(e.Code()) + " " + e.Message());
        };
        return callable;
    }
    std::shared_ptr<UserCenterObserver> observer = std::make_shared<UserCenterObserver>();
    std::vector<std::string> heard;
    std::vector<std::string> results;
};

TEST_F(UserCenterTest, OnlyTheLowerCaseProviderNamesOfTheTableBind) {
    // Rows with nullopt are names that must not bind. "Wechat" and "WeChat" differ from the first
    // row in case alone, so a lookup that ignored case would fail here.
    struct Case {
        const char* name;
        std::optional<AccountProviders> provider;
    } cases[] = {
        {"wechat", AccountProviders::WeChat},
        {"douyin", AccountProviders::Douyin},
        {"quorla", AccountProviders::Quorla},
        {"Wechat", std::nullopt},
        {"WeChat", std::nullopt},
        {"phone", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUserCenterHandlerImpl::ProviderOf(c.name), c.provider) << c.name;
    CommonUserCenterHandlerImpl handler;
    handler.BindProviderAccount("cb1", "Wechat", Recorder());
    // The refusal is already in results when BindProviderAccount returns, and no request was sent
    // for it.
    EXPECT_EQ(results, std::vector<std::string>{"cb1 -100 未知绑定渠道"});
    EXPECT_TRUE(network_->sent.empty());
}

TEST_F(UserCenterTest, PageAddressFollowsServerAndTarget) {
    CommonUserCenterHandlerImpl handler;
    // rfind with position 0 can match at the start alone, so it works as a prefix check. The
    // language value is left out of the comparison.
    EXPECT_EQ(handler.GetUrl().rfind("https://uc.test/game-user-center/home?isMainland=true&language=", 0), 0u)
        << handler.GetUrl();
    EXPECT_TRUE(handler.GetUrl().ends_with("&channel=ch"));
    config_->target = ServiceTarget::Overseas;
    EXPECT_EQ(handler.GetUrl().rfind("https://uc-global.test/game-user-center/home?isMainland=false&", 0), 0u)
        << handler.GetUrl();
    // The target is still Overseas at this point, so the check shows that the DevelopLocal
    // environment takes precedence over the target's address.
    config_->environment = ServiceEnvironment::DevelopLocal;
    EXPECT_EQ(handler.GetUrl().rfind("http://127.0.0.1:18080/uc/game-user-center/home?", 0), 0u) << handler.GetUrl();
}

TEST_F(UserCenterTest, LoggedOutConfigHasNoRoleAndNoTokenIsHandedOut) {
    CommonUserCenterHandlerImpl handler;
    const auto config = runtime::Json::parse(handler.GetWebConfig());
    EXPECT_EQ(config.at("clientID"), config_->appId);
    EXPECT_EQ(config.at("deviceModel"), "Pixel 8");
    // Logged out, accounts is still present as an array, whereas gameRoleId is missing altogether.
    // The page can therefore iterate the list without a check but must test for the role.
    EXPECT_TRUE(config.at("accounts").is_array());
    EXPECT_FALSE(config.contains("gameRoleId"));
    // An empty list passes too; if accounts are listed, none may be marked as current.
    for (const auto& account : config.at("accounts")) EXPECT_FALSE(account.at("current").get<bool>());
    EXPECT_EQ(handler.GetCurrentTokenValue(), "");
    // RefreshSnapshot is not called on this proxy, so its token getter is tried without that step,
    // unlike in the threaded test below.
    AndroidUserCenterHandlerImpl proxy;
    EXPECT_EQ(proxy.GetCurrentTokenValue(), "");
}

TEST_F(UserCenterTest, SwitchToAnUnknownAccountFailsAndSwitchOtherLogsOutFirst) {
    CommonUserCenterHandlerImpl handler;
    handler.SetObserver(observer);
    handler.SwitchAccount("cb2", "no-such-uid", Recorder());
    EXPECT_EQ(results, std::vector<std::string>{"cb2 -100 账号不存在"});
    handler.SwitchOtherAccount();
    handler.AccountDidDeregister();
    // The two calls notify in opposite order: switching reports OnLogout before
    // OnSwitchOtherAccount, while deregistering reports OnDeregister before OnLogout. The failed
    // switch to the unknown uid adds nothing to the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"OnLogout", "OnSwitchOtherAccount", "OnDeregister", "OnLogout"}));
}

TEST_F(UserCenterTest, OpeningWithoutAnObserverOpensNothing) {
    TolvaUserCenter::OpenUserCenter(nullptr);
    EXPECT_TRUE(log_->Contains("UserCenterObserver is null"));
}

// The kit on its own thread: open message, getters, a request posted to the main thread and
// answered through the notifier, the close message. Run under ZT_SANITIZE=thread.
TEST_F(UserCenterTest, KitCallsComeBackThroughTheMainThread) {
    auto notifier = std::make_shared<RecordingNotifier>();
    // Puts the recording notifier behind the notifier's class name, so answers sent through that
    // name arrive here. It is set before the kit opens, because the bind step needs its answer.
    android::NativeClassOverride notifierClass(android::NativeUserCenterNotifier::kClassName, notifier);
    android::NativeBroadcaster::Instance().SetListener(std::make_shared<AndroidNotificationHelper>());
    auto proxy = std::make_shared<AndroidUserCenterHandlerImpl>();
    proxy->SetObserver(observer);
    proxy->RefreshSnapshot();
    auto& kit = android::LinuxUserCenterKit::Instance();
    // "Wechat" is not a bindable name, so the bind step fails with -100 and needs no network
    // reply. "update" stands after "close" to show that steps beyond the close are dropped.
    kit.SetSteps({"config", "bind:Wechat", "close", "update"});
    ASSERT_TRUE(kit.Open(proxy));
    // A second Open while the page is showing must be refused.
    EXPECT_FALSE(kit.Open(proxy));
    bool closed = false;
    for (int i = 0; i < 20000 && !closed; ++i) {
        // Frames have to keep running while the test waits, since the kit's request is handled on
        // the main thread and the kit waits for the answer. Blocking here until the close would
        // leave both sides waiting. The loop limit turns a hang into a failed assertion.
        player_->RunFrames(1);
        closed = kit.WaitClosed(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(closed);
    // Closing is announced through the broadcaster, so pending messages are flushed and two more
    // frames run before heard is checked for OnClosed.
    android::NativeBroadcaster::Instance().Flush();
    player_->RunFrames(2);
    kit.Stop();
    // The kit and the broadcaster are shared instances that outlive this test, so the steps and
    // the listener are cleared for the next one.
    kit.SetSteps({});
    android::NativeBroadcaster::Instance().SetListener(nullptr);
    EXPECT_EQ(notifier->answers(), std::vector<std::string>{"usercenter-1 onFailure -100 未知绑定渠道"});
    EXPECT_EQ(heard, (std::vector<std::string>{"OnOpen", "OnClosed"}));
    EXPECT_TRUE(log_->Contains("[usercenter] page https://uc.test/game-user-center/home?isMainland=true"));
    EXPECT_TRUE(log_->Contains("[usercenter] config accounts=0 current=none"));
    EXPECT_TRUE(log_->Contains("[usercenter] bind:Wechat: onFailure -100 未知绑定渠道"));
    EXPECT_FALSE(log_->Contains("更新用户信息"));  // after close: not run
}

// The page may offer the logged-in account itself: switching to it is refused without a request.
class UserCenterLoggedInTest : public AccountFlowTest {};

TEST_F(UserCenterLoggedInTest, SwitchingToTheCurrentAccountIsRefused) {
    StoreToken("u-1");
    StartModule();
    Outcome login;
    TolvaAccount::Login(Capture(login));
    network_->Reply("/native/verify_limits", LimitAnswer(1));
    // Login must have completed exactly once before the switch is tried; otherwise the refusal
    // could come from having no account.
    ASSERT_EQ(login.calls, 1);
    ASSERT_TRUE(login.token);
    CommonUserCenterHandlerImpl handler;
    std::vector<std::string> results;
    NativeResultCallable callable;
    callable.OnSuccessAction = [&](const std::string& id) { results.push_back(id + " ok"); };
    callable.OnErrorAction = [&](const std::string& id, const ServiceError& e) {
        results.push_back(id + " " + std::to_string(e.Code()) + " " + e.Message());
    };
    // Counted after the login, whose own requests would otherwise hide whether the switch sent
    // one.
    const std::size_t sent = network_->sent.size();
    handler.SwitchAccount("cb4", "10001", callable);
    EXPECT_EQ(results, std::vector<std::string>{"cb4 -100 当前账号"});
    EXPECT_EQ(network_->sent.size(), sent);
    EXPECT_EQ(AccountService::Instance()->Profile()->UserID(), "10001");
}

}  // namespace
}  // namespace zantrel::test
