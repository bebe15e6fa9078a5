#pragma once

#include "FakeAccountService.h"
#include "FakeConfiguration.h"
#include "FakeHttpManager.h"
#include "FakePlatformInfo.h"

#include "Localization/InternalLocalization.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativeClassOverride.h"
#include "Network/AndroidPlatformNetwork.h"

#include <memory>

namespace zantrel::test {

// The Android transport over a FakeHttpManager, with fake configuration, platform information
// and (optionally) account modules in the registry.
class TransportRig {
public:
    // manager: the platform HTTP manager to use; none for a FakeHttpManager (then in http).
    explicit TransportRig(bool withAccount = true, std::shared_ptr<android::NativeHttpManager> manager = nullptr)
        : http(manager ? nullptr : std::make_shared<FakeHttpManager>()),
          configuration(std::make_shared<FakeConfiguration>()),
          platformInfo(std::make_shared<FakePlatformInfo>()),
          account(withAccount ? std::make_shared<FakeAccountService>() : nullptr),
          override_(android::NativeHttpManager::kClassName, manager ? std::shared_ptr<android::NativeObject>(manager)
                                                                    : std::shared_ptr<android::NativeObject>(http)) {
        auto& registry = ModuleRegister::Service();
        registry.Register(configuration);
        registry.Register(platformInfo);
        registry.Register(InternalLocalization::Service());
        if (account) registry.Register(account);
        transport = std::make_shared<AndroidPlatformNetwork>();
        transport->Init();
    }

    std::shared_ptr<FakeHttpManager> http;
    std::shared_ptr<FakeConfiguration> configuration;
    std::shared_ptr<FakePlatformInfo> platformInfo;
    std::shared_ptr<FakeAccountService> account;
    std::shared_ptr<AndroidPlatformNetwork> transport;

private:
    android::NativeClassOverride override_;
};

}  // namespace zantrel::test
