#pragma once

#include "Configuration/AppServerConfig.h"
#include "Model/IAPConfig.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ITolvaModule.h"
#include "Service/IBridgeMethods.h"
#include "Service/ITolvaIAPService.h"

#include <memory>
#include <optional>

// The payment module's own namespace for the names the account module uses for its bridge too.
namespace zantrel::iap {

// The payment module: registered as "zantrel.tolvasdk.iap.plugins" (level 100), set up with the
// other SDK modules; one purchase at a time, routed to the sandbox in the invitation
// environment and to the Android bridge otherwise. Main thread.
class NativeBridgeService final : public ITolvaModule,
                                  public ITolvaIAPService,
                                  public std::enable_shared_from_this<NativeBridgeService> {
public:
    static constexpr const char* kIdentifier = "zantrel.tolvasdk.iap.plugins";
    static constexpr const char* kNotSetUp = "TolvaIAP 未初始化，请先调用 TolvaInitializer.Start() 方法。";

    // The engine's load hook: registers TolvaIAP's module object with the SDK.
    static void PreRegisterModule();

    NativeBridgeService() = default;
    ~NativeBridgeService() override;

    std::string Identifier() const override { return kIdentifier; }
    std::int32_t Level() const override { return 100; }
    void Setup() override;

    MissReceiptToken AddMissReceiptHandler(MissReceiptHandler handler) override;
    void RemoveMissReceiptHandler(MissReceiptToken token) override;
    void FetchProductList(const std::vector<std::string>& productIdArray,
                          std::function<void(const std::vector<IAPProduct>&)> onSuccessHandler,
                          std::function<void(const TolvaIAPError&)> onFailureHandler) override;
    void Execute(const IAPOrder& order) override;
    void CheckMissReceiptQueue() override;

    void PostMissReceiptData(const std::vector<IAPReceipt>& receipts);
    // Runs the missed-receipt handlers (the bridge's queue check).
    void InvokeMissReceiptHandlers(const std::vector<IAPReceipt>& receipts);

    bool IsPaying() const { return _paying; }
    bool IsSetup() const { return _setup; }
    const std::shared_ptr<IBridgeMethods>& InitBridge() const { return _initBridge; }
    std::shared_ptr<IRegisterConfiguration> CoreConfig;
    std::optional<IAPConfig> Config;

    // Drops the notification handlers (tests).
    void Teardown();

private:
    void InnerSetup(const IAPConfig& config);
    void OnServerInfoUpdated(const std::shared_ptr<const AppServerConfig>& config);
    void RequireSetup() const;

    std::shared_ptr<IBridgeMethods> _initBridge;
    bool _setup = false;
    bool _paying = false;
    runtime::Event<const std::vector<IAPReceipt>&> OnMissReceiptHandlerEvents;
};

}  // namespace zantrel::iap
