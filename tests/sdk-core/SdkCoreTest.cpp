#include "support/Pump.h"
#include "SdkCoreTest.h"

#include "Application.h"
#include "Guid.h"
#include "LogCapture.h"
#include "Player.h"

#include "Localization/InternalLocalization.h"
#include "Logger/Logger.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativeClassFactory.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "Network/NetworkService.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"

#include <thread>

namespace zantrel::test {

void SdkCoreTest::ResetSdk() {
    NetworkService::ResetMain();
    ModuleRegister::Service().Reset();
    NotificationCenter::Default().Reset();
    InternalLocalization::ResetService();
    NativePlatformKit::SetService(nullptr);
    Logger::Reset();
    ServiceApiHosts::Reset();
    android::NativeClassFactory::Instance().Reset();
}

void SdkCoreTest::SetUp() {
    dataDir_.emplace("zt-sdk");
    dataFolder_ = dataDir_->path();
    engine::ApplicationSettings settings;
    settings.persistentDataPath = dataFolder_.string();
    engine::Application::Configure(settings);
    log_ = std::make_unique<engine::LogCapture>();
    ResetSdk();
    player_ = std::make_unique<engine::Player>();
}

void SdkCoreTest::TearDown() {
    ResetSdk();
    player_.reset();
    log_.reset();
    engine::Application::Reset();
    dataDir_.reset();
}

bool SdkCoreTest::Pump(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    return testsupport::PumpUntil([&] { player_->RunFrames(1, 0.0); }, pred, limit, testsupport::Check::AfterFrame);
}

void SdkCoreTest::Frames(int n) { player_->RunFrames(n, 0.0); }

}  // namespace zantrel::test
