#pragma once

#include "support/TempDir.h"

#include "support/Pump.h"

#include <optional>
#include "RecordingPayLibrary.h"

#include "Analysis/AnalysisReport.h"
#include "Application.h"
#include "Guid.h"
#include "Initializer/TolvaInitializer.h"
#include "LinuxHttpManager.h"
#include "Localization/InternalLocalization.h"
#include "LogCapture.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterCompliance.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeBroadcaster.h"
#include "NativeClassFactory.h"
#include "NativeClassOverride.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "Network/NetworkService.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Server.h"
#include "Service/NativeBridgeService.h"
#include "Service/PaymentOptions/PaymentSelectUI.h"
#include "Service/SandboxPaymentService.h"
#include "Service/TolvaIAP.h"
#include "Timers/TimerService.h"
#include "Utils/IAPLogManager.h"
#include "endpoints/PayEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace zantrel::test {

class Profile final : public IModelProfile {
public:
    explicit Profile(std::string id) : id_(std::move(id)) {}
    std::string UserID() const override { return id_; }
    std::string UserName() const override { return "player"; }
    std::string LoginOptionName() const override { return "guest"; }
    bool IsGuest() const override { return true; }

private:
    std::string id_;
};

class Token final : public IModelInnerToken {
public:
    explicit Token(std::string value) : value_(std::move(value)) {}
    std::string Value() const override { return value_; }
    std::string RefreshValue() const override { return "r" + value_; }

private:
    std::string value_;
};

// The logged-in user "u1" with the bearer token "t1" (none when userId is empty).
class FakeAccount final : public ITolvaModule, public IRegisterAccountService {
public:
    std::string Identifier() const override { return ServiceIdentifier::AccountService; }
    std::int32_t Level() const override { return 110; }
    void Setup() override {}
    runtime::Event<>& OnLoginEvent() override { return login_; }
    runtime::Event<>& OnLogoutEvent() override { return logout_; }
    std::shared_ptr<const IModelInnerToken> InnerToken() const override {
        return userId.empty() ? nullptr : std::make_shared<Token>("t1");
    }
    std::shared_ptr<const IModelProfile> Profile() const override {
        return userId.empty() ? nullptr : std::make_shared<test::Profile>(userId);
    }
    void RefreshInnerToken(ResultCallable<> callable) override { callable.InvokeFailure(ServiceError(401, "no")); }
    runtime::Json ExtraData() const override { return runtime::Json::object(); }
    std::string userId = "u1";

private:
    runtime::Event<> login_, logout_;
};

// A compliance module whose alert is shown (kept until Press) or cannot be shown.
class FakeCompliance final : public ITolvaModule, public IRegisterCompliance {
public:
    std::string Identifier() const override { return ServiceIdentifier::ComplianceService; }
    std::int32_t Level() const override { return 0; }
    void Setup() override {}
    bool IsAdults() const override { return true; }
    bool OpenAlert(const std::string& title, const std::string& content, const std::string& button,
                   std::function<void()> action) override {
        alerts.push_back({title, content, button});
        if (canShow) pending = std::move(action);
        return canShow;
    }
    void Press() {
        auto action = std::move(pending);
        pending = nullptr;
        if (action) action();
    }
    struct Alert {
        std::string title, content, button;
    };
    std::vector<Alert> alerts;
    bool canShow = true;
    std::function<void()> pending;
};

// One notice an observer heard.
struct Notice {
    OrderFlow flow;
    std::string orderId;
    OrderStatus status;
    std::int32_t code = 0;
    PaymentType payment = PaymentType::Unknown;
};

struct IapOptions {
    nlohmann::json payItems =
        nlohmann::json::array({{{"category", 3}, {"enable", true}}, {{"category", 4}, {"enable", true}}});
    ServiceTarget target = ServiceTarget::Mainland;
    ServiceEnvironment environment = ServiceEnvironment::DevelopLocal;
    bool compliance = true;
    bool alertShows = true;
    bool account = true;
};

// The payment module over the real SDK core, against the in-process SDK and pay servers, with a
// recording pay library, fake account and (optionally) compliance modules, on a manual clock.
class IapFixture : public ::testing::Test {
protected:
public:
    using Options = IapOptions;

protected:
    void SetUp() override {
        dataDir_.emplace("zt-iap");
        dataFolder_ = dataDir_->path();
        engine::ApplicationSettings settings;
        settings.persistentDataPath = dataFolder_.string();
        engine::Application::Configure(settings);
        ResetSdk();
        http_ = std::make_shared<android::LinuxHttpManager>();
        httpOverride_.emplace(android::NativeHttpManager::kClassName, http_);
        library = std::make_shared<RecordingPayLibrary>();
        payOverride_.emplace(android::NativePayWrapper::kClassName, library);
        player_ = std::make_unique<engine::Player>();
        AnalysisReport::SetReporter([this](const std::string& name, const runtime::Json& properties) {
            reports.emplace_back(name, properties);
        });
        devserver::PayEndpoints::Settings pay;
        pay.apps = apps_;
        pay.userOfToken = [](const std::string& token) -> std::optional<std::string> {
            return token == "t1" ? std::optional<std::string>("u1") : std::nullopt;
        };
        pay.print = [this](const std::string& line) {
            std::lock_guard lock(printMutex_);
            printed_.push_back(line);
        };
        payServer = std::make_shared<devserver::PayEndpoints>(std::move(pay));
        devserver::SdkCoreSettings core;
        core.apps = apps_;
        devserver::RegisterSdkCoreEndpoints(server_, core);
        devserver::RegisterPayEndpoints(server_, payServer);
        server_.Start();
    }

    void TearDown() override {
        ResetSdk();
        player_.reset();
        server_.Stop();
        payOverride_.reset();
        library.reset();
        httpOverride_.reset();
        http_.reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        dataDir_.reset();
    }

    static void ResetSdk() {
        TolvaIAP::Reset();
        PaymentSelectUI::ResetInstance();
        SandboxPaymentService::ResetInstance();
        AnalysisReport::SetReporter(nullptr);
        NetworkService::ResetMain();
        ModuleRegister::Service().Reset();
        NotificationCenter::Default().Reset();
        InternalLocalization::ResetService();
        NativePlatformKit::SetService(nullptr);
        Logger::Reset();
        IAPLogManager::Reset();
        ServiceApiHosts::Reset();
        android::NativeClassFactory::Instance().Reset();
    }

    // Starts the SDK with the payment module and waits for the server configuration.
    void Start(const Options& options = IapOptions{}) {
        devserver::SdkAppTable::App app =
            *devserver::SdkAppTable::WithDemoApp()->Find(devserver::SdkAppTable::kDemoAppId);
        app.initInfo["app_pay_item"] = options.payItems;
        apps_->Put(devserver::SdkAppTable::kDemoAppId, app);
        ServiceApiHosts::Set(options.target, options.environment, server_.Url(""));
        TolvaInitializer::PreLoadRuntimeServiceModule();
        iap::NativeBridgeService::PreRegisterModule();
        if (options.account) {
            account = std::make_shared<FakeAccount>();
            ModuleRegister::Service().Register(account);
        }
        if (options.compliance) {
            compliance = std::make_shared<FakeCompliance>();
            compliance->canShow = options.alertShows;
            ModuleRegister::Service().Register(compliance);
        }
        auto configuration = std::make_shared<TolvaConfiguration>(devserver::SdkAppTable::kDemoAppId, options.target);
        configuration->Environment = options.environment;
        TolvaInitializer::Start(configuration);
        ASSERT_TRUE(ModuleRegister::Service().SetupDone());
        TolvaIAP::SetDebugLog(true);
        auto module = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
        ASSERT_TRUE(Pump([&] { return module->IsUpdated(); }));
        observer = std::make_shared<IAPObserver>();
        Observe(*observer, notices);
        TolvaIAP::AddPayObserver(observer);
    }

    static void Observe(IAPObserver& o, std::vector<Notice>& into) {
        o.OnPaymentCreatedOrderAction = [&into](std::shared_ptr<IAPOrder> order) {
            into.push_back({OrderFlow::Create, order->ID, order->Status, 0, order->Payment()});
        };
        o.OnPaymentProcessingAction = [&into](std::shared_ptr<IAPOrder> order) {
            into.push_back({OrderFlow::Paying, order->ID, order->Status, 0, order->Payment()});
        };
        o.OnPaymentCompletedAction = [&into](std::shared_ptr<IAPOrder> order) {
            into.push_back({OrderFlow::Completed, order->ID, order->Status, 0, order->Payment()});
        };
        o.OnPaymentFailedAction = [&into](std::shared_ptr<IAPOrder> order, const TolvaIAPError& error) {
            into.push_back({OrderFlow::Failed, order->ID, order->Status, error.Code(), order->Payment()});
        };
    }

    bool Pump(const std::function<bool()>& pred) {
        return testsupport::PumpUntil([&] { player_->RunFrames(1, 0.0); }, pred, std::chrono::seconds(10));
    }
    // Runs frames until the purchase has ended (Completed or Failed) or the page is open.
    bool PumpUntilEndOrPage() {
        return Pump(
            [&] { return Ended() || PaymentSelectUI::Instance().IsLoaded() || (compliance && compliance->pending); });
    }
    bool Ended() const {
        for (const auto& n : notices)
            if (n.flow == OrderFlow::Completed || n.flow == OrderFlow::Failed) return true;
        return false;
    }
    // Lets everything in flight settle (answers on other threads reach the main thread).
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            player_->RunFrames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static IAPOrder Order(const std::string& id = "gem_60", std::int64_t price = 600) {
        IAPOrder order(IAPProduct(id, "60 宝石", price), IAPPayer("7", "player", "s1"));
        return order;
    }

    std::vector<std::string> Printed() {
        std::lock_guard lock(printMutex_);
        return printed_;
    }
    int Deliveries() {
        int n = 0;
        for (const auto& line : Printed()) n += line.rfind("[pay] delivered", 0) == 0;
        return n;
    }
    std::vector<std::string> ReportNames() const {
        std::vector<std::string> names;
        for (const auto& [name, properties] : reports) names.push_back(name);
        return names;
    }

    std::optional<testsupport::TempDir> dataDir_;
    std::filesystem::path dataFolder_;
    engine::LogCapture log_;
    std::shared_ptr<android::LinuxHttpManager> http_;
    std::optional<android::NativeClassOverride> httpOverride_;
    std::optional<android::NativeClassOverride> payOverride_;
    std::unique_ptr<engine::Player> player_;
    std::shared_ptr<devserver::SdkAppTable> apps_ = devserver::SdkAppTable::WithDemoApp();
    devserver::Server server_;
    std::mutex printMutex_;
    std::vector<std::string> printed_;

    std::shared_ptr<RecordingPayLibrary> library;
    std::shared_ptr<devserver::PayEndpoints> payServer;
    std::shared_ptr<FakeAccount> account;
    std::shared_ptr<FakeCompliance> compliance;
    std::shared_ptr<IAPObserver> observer;
    std::vector<Notice> notices;
    std::vector<std::pair<std::string, runtime::Json>> reports;
};

}  // namespace zantrel::test
