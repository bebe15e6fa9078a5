#include "SdkCoreTest.h"

#include "Application.h"
#include "LogCapture.h"
#include "MainThread.h"
#include "Player.h"
#include "Server.h"
#include "endpoints/SdkCoreEndpoints.h"

#include "Configuration/InternalConfiguration.h"
#include "Initializer/TolvaInitializer.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"

#include <algorithm>
#include <vector>

namespace zantrel::test {
namespace {

class SdkStartTest : public SdkCoreTest {
protected:
    std::size_t FetchesStarted() const {
        const auto lines = log_->messages();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("发起当前应用配置请求") != std::string::npos;
        }));
    }
};

// The SDK starts against the local servers; the configuration module fetches the app's server
// configuration through the Android HTTP stand-in and announces it on the main thread, and
// fetches again after 600 s.
TEST_F(SdkStartTest, StartFetchesTheServerConfigurationAndRefreshesItEvery600Seconds) {
    auto apps = devserver::SdkAppTable::WithDemoApp();
    devserver::Server server;
    devserver::RegisterSdkCoreEndpoints(server, {apps, nullptr});
    server.Start();
    ServiceApiHosts::Set(ServiceTarget::Mainland, ServiceEnvironment::DevelopLocal, server.Url(""));

    struct Update {
        std::shared_ptr<const AppServerConfig> config;
        bool onMainThread;
    };
    std::vector<Update> updates;
    int observer = 0;
    NotificationCenter::Default().AddObserver<AppServerConfig>(
        &observer, NotificationSdkKeys::ServerConfigUpdated, [&](std::shared_ptr<const AppServerConfig> config) {
            updates.push_back({config, engine::MainThread::IsMainThread()});
        });

    TolvaInitializer::SetDebugLog(true);
    auto configuration =
        std::make_shared<TolvaConfiguration>(devserver::SdkAppTable::kDemoAppId, ServiceTarget::Mainland);
    configuration->Environment = ServiceEnvironment::DevelopLocal;
    configuration->Channel = "test channel";
    TolvaInitializer::PreLoadRuntimeServiceModule();  // as the engine does when it loads the code
    TolvaInitializer::Start(configuration);
    EXPECT_TRUE(ModuleRegister::Service().SetupDone());

    ASSERT_TRUE(Pump([&] { return updates.size() == 1; })) << "no server configuration arrived";
    ASSERT_TRUE(updates[0].config);
    EXPECT_TRUE(updates[0].onMainThread);
    EXPECT_TRUE(updates[0].config->EnableNPPA);
    ASSERT_EQ(updates[0].config->PayItems.size(), 2u);
    EXPECT_TRUE(updates[0].config->PayItems[1].Enable);
    auto module = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    ASSERT_TRUE(module);
    EXPECT_TRUE(module->IsUpdated());

    const auto logged = server.Log().Entries();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].path, "/v2/app/init_info");
    EXPECT_EQ(logged[0].query, "device_category=android&package_name=" + engine::Application::identifier() +
                                   "&app_id=grintax-demo&channel=test%20channel");
    const auto header = std::find_if(logged[0].headers.begin(), logged[0].headers.end(),
                                     [](const auto& h) { return h.first == "app_id"; });
    ASSERT_NE(header, logged[0].headers.end());
    EXPECT_EQ(header->second, "grintax-demo");

    // Nothing before the interval is over; the second fetch at 600 s of the manual clock.
    player_->Advance(599.0);
    Frames();
    EXPECT_EQ(FetchesStarted(), 1u);
    player_->Advance(1.0);
    EXPECT_EQ(FetchesStarted(), 2u);
    ASSERT_TRUE(Pump([&] { return updates.size() == 2; }));
    EXPECT_TRUE(updates[1].onMainThread);
    EXPECT_EQ(apps->InitInfoCount(devserver::SdkAppTable::kDemoAppId), 2);
}

class ScriptedModule final : public ITolvaModule {
public:
    ScriptedModule(std::string id, int level, int throwTimes, std::vector<std::string>& order)
        : id_(std::move(id)), level_(level), throwTimes_(throwTimes), order_(order) {}
    std::string Identifier() const override { return id_; }
    std::int32_t Level() const override { return level_; }
    void Setup() override {
        order_.push_back(id_);
        if (throwTimes_-- > 0) throw std::runtime_error("set-up failed");
    }

private:
    std::string id_;
    int level_;
    int throwTimes_;
    std::vector<std::string>& order_;
};

TEST_F(SdkStartTest, ARetriedSetupSkipsTheModuleThatThrewAndPostsInitializeOnce) {
    std::vector<std::string> order;
    auto& registry = ModuleRegister::Service();
    registry.Register(std::make_shared<ScriptedModule>("low", 1, 0, order));
    registry.Register(std::make_shared<ScriptedModule>("high", 50, 0, order));
    registry.Register(std::make_shared<ScriptedModule>("faulty", 10, 1, order));
    registry.Register(std::make_shared<ScriptedModule>("high", 99, 0, order));  // second "high": ignored
    registry.Register(std::make_shared<ScriptedModule>("also-low", 1, 0, order));
    int initialized = 0;
    NotificationCenter::Default().AddObserver(&initialized, NotificationSdkKeys::Initialize, [&] { ++initialized; });

    EXPECT_THROW(registry.Setup(), std::runtime_error);
    EXPECT_FALSE(registry.SetupDone());
    EXPECT_EQ(initialized, 0);
    registry.Setup();
    registry.Setup();
    EXPECT_TRUE(registry.SetupDone());
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"high", "faulty", "low", "also-low"}));
}

}  // namespace
}  // namespace zantrel::test
