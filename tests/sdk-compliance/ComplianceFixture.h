/*
 * Runs the compliance service inside an engine player, with fakes for everything around it. A test
 * logs in with chosen extra data, answers the requests that follow, lets game time pass and then
 * reads events, where observer callbacks are written in the order they arrive. The services behind
 * it are shared across tests, so they are reset both before and after each one.
 */
#pragma once

#include "ComplianceFakes.h"

#include "ComplianceLogger.h"
#include "Format.h"
#include "GameObject.h"
#include "LogCapture.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Player.h"
#include "TolvaCompliance.h"

#include <gtest/gtest.h>

#include <memory>

namespace zantrel::test {

using Json = runtime::Json;

// The adjacent literals join into one string, and the two spaces after 21 are part of it, so an
// exact comparison depends on them.
inline constexpr const char* kNoTimeContent =
    "尊敬的用户，根据国家最新发布的游戏防沉迷规定，不满 18 岁的未成年人仅能在周五、周六、周日和法定节假日 20 时至 21  "
    "时登录游戏。为了您的身心健康，请合理安排时间。";

// The compliance module over a fake account, network and platform; the view is a bare object
// unless a test puts the template loader back.
class ComplianceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have left in the shared registries before anything is
        // registered.
        Clean();
        engine::PlayerOptions options;
        player_ = std::make_unique<engine::Player>(options);
        ModuleRegister::Service().Register(account);
        ModuleRegister::Service().Register(network);
        TolvaCompliance::PreLoadRuntimeAntiServiceModule();
        service = TolvaCompliance::AntiService();
        // The fakes and the view loader are in place before Setup() runs, so the module's set-up
        // already finds them.
        service->PService.Service = platform;
        service->viewLoader = [this] {
            ++viewLoads;
            return engine::GameObject::Create("template");
        };
        ModuleRegister::Service().Setup();
        ComplianceLogger::Manager()->SetEnable(true);
        observer->OnRealnameCerResultAction = [this](std::shared_ptr<RealnameCerResult> r,
                                                     std::shared_ptr<TComplianceError> e) {
            // The two checks are independent: a call carrying both a result and an error writes
            // two lines, the result first.
            if (r) events.push_back(runtime::Format("result {0} {1} {2}", r->_NppaStatus, r->IsAdult, r->RemainTime));
            if (e) events.push_back(runtime::Format("error {0} {1}", e->Code(), e->Message()));
        };
        observer->OnRetryRealnameAuthAction = [this] { events.push_back("retry"); };
        observer->OnNotDuringGameTimeAction = [this] { events.push_back("not during game time"); };
        observer->OnNotDuringGameTimeConfirmAction = [this] { events.push_back("confirm"); };
        observer->OnSwitchOtherAction = [this] { events.push_back("switch"); };
        TolvaCompliance::AddObserver(observer);
    }
    void TearDown() override {
        // The fixture gives up its share of the service before the reset, so it does not keep the
        // old one alive. The player goes last and still exists while Clean() runs.
        service.reset();
        Clean();
        player_.reset();
    }
    static void Clean() {
        TolvaCompliance::Reset();
        ModuleRegister::Service().Reset();
        NotificationCenter::Default().Reset();
        ComplianceLogger::Reset();
    }
    // Logs in with this extra data, as the account module announces it.
    void Login(const Json& extra) {
        // The data and the flag are set before the event, so a listener that reads the account
        // while handling it gets the new values.
        account->extra = extra;
        account->loggedIn = true;
        account->login.Invoke();
    }
    // Needs both the service's flag and a live object. The view is held weakly, so a destroyed one
    // does not count as open even if the flag is still set.
    bool ViewOpen() const { return service->IsLoaded && engine::IsAlive(service->_view.lock()); }
    bool Beating() const { return service->Heartbeat && service->Heartbeat->running; }
    // Game seconds, in frames of a quarter second (the engine caps a frame's game time).
    void Play(int seconds) { player_->RunFrames(seconds * 4, 0.25); }

    // Declared first, so it is created before the other members and destroyed after them.
    engine::LogCapture log_;
    std::unique_ptr<engine::Player> player_;
    std::shared_ptr<CompAccount> account = std::make_shared<CompAccount>();
    std::shared_ptr<CompNetwork> network = std::make_shared<CompNetwork>();
    std::shared_ptr<CompPlatform> platform = std::make_shared<CompPlatform>();
    std::shared_ptr<AntiAddictionService> service;
    std::shared_ptr<AntiAddictionObserver> observer = std::make_shared<AntiAddictionObserver>();
    std::vector<std::string> events;
    int viewLoads = 0;
};

}  // namespace zantrel::test
