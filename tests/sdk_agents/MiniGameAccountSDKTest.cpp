// The account agent on the mini-game platform, against the local account server.
#include "support/TempDir.h"
#include "support/Pump.h"
#include <gtest/gtest.h>

#include "Application.h"
#include "DataStorage/TolvaDataStorage.h"
#include "Guid.h"
#include "Initializer/TolvaInitializer.h"
#include "LinuxHttpManager.h"
#include "Localization/InternalLocalization.h"
#include "LogCapture.h"
#include "Logger/Logger.h"
#include "MiniGameAccount/CoreBridgeImpl.h"
#include "MiniGameAccount/MiniGameRequests.h"
#include "MiniGameAccount/TolvaMiniGameSdk.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativeClassFactory.h"
#include "NativeClassOverride.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "Network/NetworkService.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"
#include "PackageUtil.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Server.h"
#include "TolvaAccount/MiniGameAccountSDK.h"
#include "TolvaAccount/TolvaAccountSDKAgent.h"
#include "TolvaSDKInitializeAgent.h"
#include "endpoints/AccountEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace zantrel::test {
namespace {

using MiniGameSdk::AccountError;
using MiniGameSdk::CoreBridgeImpl;
using MiniGameSdk::InnerAccessToken;
using MiniGameSdk::TolvaMiniGameSdk;

// The mapping needs no server or SDK state, so it runs outside the fixture. In the first row the
// platform code 40029 is above 0, so -1 is replaced by 2000 and the number is put in front of the
// message. With platform code 0 the second row keeps both its own code 2006 and its message.
TEST(MiniGameAccountSDK, APlatformLoginCodeBecomes2000WithTheFormattedMessage) {
    struct Case {
        std::int32_t code, platformCode;
        const char* message;
        std::int32_t resultCode;
        const char* resultMessage;
    } cases[] = {
        {-1, 40029, "invalid code", 2000, "微信登录错误码: 40029, invalid code"},
        {2006, 0, "不在白名单", 2006, "不在白名单"},
        {-1, -5, "host", -1, "host"},  // only a code above 0 is a platform's
    };
    for (const auto& c : cases) {
        AccountError error(c.code, c.message);
        error.PlatformLoginErrorCode = c.platformCode;
        const AccountLoginResult result = MiniGameAccountSDK::FailureResult(error);
        EXPECT_EQ(result.status, AccountLoginStatus::Failed) << c.message;
        EXPECT_EQ(result.errorCode, c.resultCode) << c.message;
        EXPECT_EQ(result.errorMsg, c.resultMessage);
        EXPECT_FALSE(result.accessToken);
        EXPECT_FALSE(result.frozenMsg);
    }
}

// Drives the agent through the real HTTP manager against a server started inside the test. Only
// the host platform's login is faked, by HostCode. Tests judge the outcome by the callback's
// result, by the server's access log and by how often the host login ran.
class MiniGameAgent : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        engine::ApplicationSettings settings;
        settings.platform = engine::RuntimePlatform::WebGLPlayer;
        settings.persistentDataPath = (folder / "data").string();
        engine::Application::Configure(settings);
        // Has to come before the steps below: it resets the service hosts and the native class
        // factory, so running it later would throw away the HTTP override and the server's
        // address.
        ResetSdk();
        WriteSettings();
        http = std::make_shared<android::LinuxHttpManager>();
        httpOverride.emplace(android::NativeHttpManager::kClassName, http);
        devserver::ServerOptions options;
        // Appends one line per request for Requests() to count. The lock is shared with that
        // method because the server logs while the test is running.
        options.accessLog = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            access.push_back(line);
        };
        server = std::make_unique<devserver::Server>(options);
        devserver::RegisterSdkCoreEndpoints(*server, {});
        devserver::AccountSettings accountSettings;
        // Matches the login code "cooling" of the first fixture test: the server's account name is
        // the code with "wechat:" in front. Its limit 2008 is what that test sees as Frozen.
        accountSettings.book.accounts.push_back({.account = "wechat:cooling", .limit = 2008});
        accounts = std::make_shared<devserver::AccountEndpoints>(std::move(accountSettings));
        devserver::RegisterAccountEndpoints(*server, accounts);
        server->Start();
        // The address comes from the server, so this follows Start(). It precedes the first login,
        // which would otherwise not go to the local server.
        ServiceApiHosts::Set(ServiceTarget::Mainland, ServiceEnvironment::Release, server->Url(""));
        TolvaInitializer::PreLoadRuntimeServiceModule();
    }

    // Takes things down from the top: the SDK lets go first, then the player, and only then does
    // the server stop. The override is released before the test's own pointer to the HTTP manager.
    void TearDown() override {
        ResetSdk();
        player.reset();
        server->Stop();
        httpOverride.reset();
        http.reset();
        engine::PlayerPrefs::Close();
        PackageUtil::Reset();
        engine::Application::Reset();
    }

    // Clears the process-wide singletons. Both SetUp and TearDown call it, so a test neither
    // inherits state from an earlier one nor leaves any behind.
    static void ResetSdk() {
        TolvaAccountSDKAgent::ResetForTests();
        TolvaSDKInitializeAgent::ResetForTests();
        TolvaMiniGameSdk::Reset();
        NetworkService::ResetMain();
        ModuleRegister::Service().Reset();
        NotificationCenter::Default().Reset();
        InternalLocalization::ResetService();
        NativePlatformKit::SetService(nullptr);
        Logger::Reset();
        ServiceApiHosts::Reset();
        // Debug logging has to start switched off, or the check that a development Init turns it
        // on could pass on a leftover value.
        TolvaInitializer::SetDebugLog(false);
        android::NativeClassFactory::Instance().Reset();
    }

    // Writes the channel settings into the test's own temporary folder and loads them. The reset
    // comes first so that Init reads this file and not settings kept from before.
    void WriteSettings() {
        runtime::Json channel = {{"channel", "WebGL"},  // the mini-game build's channel
                                 {"tolvaAccount", {{"devAppId", "1001"}, {"releaseAppId", "1000000001"}}}};
        const auto file = folder / "ChannelSettings.json";
        std::ofstream(file) << runtime::Json{{"runtimeConfigs", runtime::Json::array({channel})}}.dump();
        PackageUtil::Reset();
        PackageUtil::SetChannelSettingsFile(file);
        PackageUtil::Init();
    }

    // A host platform whose login code is `code`: it exchanges it at the account server, as a host
    // SDK's login does.
    void HostCode(const std::string& code) {
        // The code is captured by value because the login runs long after HostCode has returned.
        // The counter lets a test tell a host login from one served by the stored token.
        CoreBridgeImpl::SetHostLogin([this, code](ResultCallable<InnerAccessToken> callable) {
            ++hostLogins;
            CoreBridgeImpl::Network()->Send(std::make_shared<MiniGameSdk::PostLoginByWeChatRequest>(code),
                                            std::move(callable));
        });
    }

    // Runs the player one frame at a time until the condition holds, for at most 10 seconds. The
    // result is false on a timeout, so callers must check it before they read an answer.
    bool Pump(const std::function<bool()>& done) {
        return testsupport::PumpUntil([&] { player->RunFrames(1, 0.0); }, done, std::chrono::seconds(10));
    }

    // Turns the agent's callback into a return value. An empty optional means that no answer came
    // in time, which is different from an answer whose status is Failed.
    std::optional<AccountLoginResult> Login() {
        std::optional<AccountLoginResult> result;
        TolvaAccountSDKAgent::Instance().Login([&](AccountLoginResult r) { result = r; });
        if (!Pump([&] { return result.has_value(); })) return std::nullopt;
        return result;
    }

    // Counts lines equal to the whole text, status code included, so a 401 and a 200 for the same
    // path are counted apart. The list is not cleared during a test, so the expected numbers are
    // running totals.
    int Requests(const std::string& line) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(access.begin(), access.end(), line));
    }

    // Searches the raw bytes of each regular file under the persistent data path. The directory
    // must exist by then, because the iterator throws on a missing one.
    bool AnyFileHolds(const std::string& text) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "data")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str().find(text) != std::string::npos) return true;
        }
        return false;
    }

    engine::LogCapture logs;
    testsupport::TempDir scratch{"zt-minigame"};
    // Built from scratch, so it has to be declared after it: members are initialised in
    // declaration order.
    std::filesystem::path folder = scratch.path() / "data";
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    std::shared_ptr<android::LinuxHttpManager> http;
    std::optional<android::NativeClassOverride> httpOverride;
    std::shared_ptr<devserver::AccountEndpoints> accounts;
    std::mutex mutex;
    std::vector<std::string> access;
    int hostLogins = 0;
    // Declared last so that it is destroyed first, while the mutex and the access list its log
    // callback uses are still alive.
    std::unique_ptr<devserver::Server> server;
};

// A player in the deletion cooldown is Frozen, revokes it and is logged in; the next start logs in
// with the stored token alone.
TEST_F(MiniGameAgent, FrozenRevokedLoggedInThenTheStoredTokenServesTheNextStart) {
    auto& agent = TolvaAccountSDKAgent::Instance();
    agent.Init(false);  // development: every debug log on, so the token checks below see every line
    ASSERT_TRUE(ModuleRegister::Service().SetupDone());
    EXPECT_TRUE(TolvaMiniGameSdk::DebugLog());
    EXPECT_TRUE(TolvaInitializer::DebugLog());
    HostCode("cooling");

    // The host login succeeds and yields a token, but the limit check that follows reports the
    // cooldown. The caller therefore gets a message and no access token.
    auto frozen = Login();
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->status, AccountLoginStatus::Frozen);
    EXPECT_EQ(frozen->frozenMsg, "账号处于注销冷静期");
    EXPECT_FALSE(frozen->accessToken);
    EXPECT_EQ(hostLogins, 1);
    EXPECT_EQ(Requests("POST /v3/account/login_by_wechat 200"), 1);

    // The revocation runs the check again; its outcome goes to the first login's callback.
    std::optional<AccountLoginResult> revoked;
    auto callback = [&](AccountLoginResult r) { revoked = r; };
    // This login reuses the token from the first: the login_by_wechat total is still 1 near the
    // end of the test.
    agent.Login(callback);
    ASSERT_TRUE(Pump([&] { return revoked.has_value(); }));
    EXPECT_EQ(revoked->status, AccountLoginStatus::Frozen);  // still in the cooldown: a new handle
    // Cleared because the revocation answers through the same callback. With the old Frozen result
    // left in place, the next Pump would return at once.
    revoked.reset();
    agent.RevokeFreezeTime();
    ASSERT_TRUE(Pump([&] { return revoked.has_value(); }));
    EXPECT_EQ(revoked->status, AccountLoginStatus::Success);
    ASSERT_TRUE(revoked->accessToken);
    EXPECT_FALSE(revoked->accessToken->empty());
    EXPECT_EQ(Requests("POST /v1/native/recall_delete 200"), 1);
    // Three checks so far: one for each of the two logins and one that the revocation runs again.
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 200"), 3);
    EXPECT_EQ(TolvaMiniGameSdk::Account()->Profile()->UserID(), *accounts->UserIdOf("wechat:cooling"));
    agent.RevokeFreezeTime();  // the handle is gone: nothing
    EXPECT_EQ(Requests("POST /v1/native/recall_delete 200"), 1);

    EXPECT_TRUE(logs.Contains("[ TolvaMiniGameSdk ]"));
    EXPECT_TRUE(logs.Contains("账号登录成功"));
    // Two secrets are followed: the inner token kept for the next start and the access token
    // handed to the game. The inner one must not appear as plain text in a data file, and neither
    // may appear in a captured log line.
    const std::string stored = TolvaMiniGameSdk::Account()->CurrentToken()->TokenValue;
    EXPECT_FALSE(AnyFileHolds(stored));
    for (const auto& line : logs.messages()) {
        EXPECT_EQ(line.find(stored), std::string::npos) << line;
        EXPECT_EQ(line.find(*revoked->accessToken), std::string::npos) << line;
    }

    // The next start: the stored token, a quick check, no host login.
    TolvaMiniGameSdk::Reset();
    hostLogins = 0;
    auto next = Login();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, AccountLoginStatus::Success);
    EXPECT_EQ(hostLogins, 0);
    EXPECT_EQ(Requests("POST /v3/account/login_by_wechat 200"), 1);
    // The earlier three checks plus the quick one for the stored token.
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 200"), 4);

    // Logged out, the platform login is needed again; without a host platform it fails.
    agent.Logout();
    auto failed = Login();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, AccountLoginStatus::Failed);
    EXPECT_EQ(failed->errorCode, -1);
    EXPECT_EQ(failed->errorMsg, "当前环境不支持小游戏平台登录");
}

TEST_F(MiniGameAgent, AnExpiredStoredTokenLogsInOnceMoreThroughTheHost) {
    // A token of this server that has expired.
    InnerAccessToken stale;
    stale.TokenValue = accounts->AccessToken("100001", 7, -10);
    TolvaAccountSDKAgent::Instance().Init(true);
    // Put straight under the key the account reads, after Init and before Login, so the login
    // finds it as if an earlier run had saved it.
    TolvaDataStorage::Service()->Set(MiniGameSdk::InnerAccount::InnerTokenStorageKey, stale);
    HostCode("wx-fresh");
    auto result = Login();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, AccountLoginStatus::Success);
    EXPECT_EQ(hostLogins, 1);
    // The stale token is refused with 401, which is not reported to the caller. One host login
    // then brings a new token, and the repeated check passes with 200.
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 401"), 1);
    EXPECT_EQ(Requests("POST /v1/native/verify_limits 200"), 1);
    // The profile must belong to the account of the host login, not to the user named in the stale
    // token.
    EXPECT_EQ(TolvaMiniGameSdk::Account()->Profile()->UserID(), *accounts->UserIdOf("wechat:wx-fresh"));
}

}  // namespace
}  // namespace zantrel::test
