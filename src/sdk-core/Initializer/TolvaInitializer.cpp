#include "Initializer/TolvaInitializer.h"

#include "Configuration/InternalConfiguration.h"
#include "DataStorage/TolvaDataStorage.h"
#include "Localization/InternalLocalization.h"
#include "Logger/Logger.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativePlatformKit/IPlatformServiceKit.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "Network/NetworkService.h"

#include <atomic>

namespace zantrel {

namespace {
std::atomic<bool>& DebugLogAllFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}
}  // namespace

bool TolvaInitializer::DebugLogAll() { return DebugLogAllFlag().load(); }

void TolvaInitializer::SetDebugLogAll(bool value) {
    DebugLogAllFlag().store(value);
    NativePlatformKit::Service()->EnableLog(value);
}

bool TolvaInitializer::DebugLog() { return Logger::Enable(); }
void TolvaInitializer::SetDebugLog(bool value) { Logger::SetEnable(value); }

void TolvaInitializer::PreLoadRuntimeServiceModule() {
    auto& registry = ModuleRegister::Service();
    registry.Register(TolvaDataStorage::Service());
    registry.Register(std::dynamic_pointer_cast<ITolvaModule>(NativePlatformKit::Service()->GetNativeInfo()));
    registry.Register(InternalLocalization::Service());
    registry.Register(NetworkService::Main());
}

void TolvaInitializer::Start(std::shared_ptr<TolvaConfiguration> configuration) {
    if (!configuration) throw std::invalid_argument("TolvaInitializer.Start: no configuration");
    // The core modules were registered when the engine loaded the code (PreLoadRuntimeServiceModule).
    auto& registry = ModuleRegister::Service();
    registry.Register(std::make_shared<InternalConfiguration>(configuration));
    registry.CheckAggreementSetup(configuration->TempTermsOfUseURL, configuration->TempPrivacyProtocolURL,
                                  configuration->TempChildProtocolURL);
    registry.Setup();
}

void TolvaInitializer::Start(const TolvaConfiguration& configuration) {
    Start(std::make_shared<TolvaConfiguration>(configuration));
}

}  // namespace zantrel
