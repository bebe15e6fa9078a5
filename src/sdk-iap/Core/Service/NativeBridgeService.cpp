/*
 * Runs the payment service between callers and the platform bridge. Setup subscribes to server
 * configuration updates, creates the bridge and prepares the sandbox when the environment asks for
 * it; until that has finished, purchases and missed-receipt checks throw. Execute lets one
 * purchase through at a time, guarded by _paying, which the payment-finished notification clears.
 * Missed receipts travel the other way, through PostMissReceiptData to the registered handlers.
 */
#include "Service/NativeBridgeService.h"

#include "Application.h"
#include "Bridge/Android/AndroidBridgeV2.h"
#include "InvalidOperationError.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"
#include "Service/PaymentOptions/PaymentOptions.h"
#include "Service/SandboxPaymentService.h"
#include "Service/TolvaIAP.h"
#include "Utils/IAPLogManager.h"

namespace zantrel::iap {

void NativeBridgeService::PreRegisterModule() { ModuleRegister::Service().Register(TolvaIAP::Bridge()); }

// The module may go at the process's end, after the notification centre: its handlers hold it
// weakly, and only Teardown (a reset while both live) takes them back.
NativeBridgeService::~NativeBridgeService() = default;

// Removes every observer registered under this object, then lets the bridge take back its own.
void NativeBridgeService::Teardown() {
    NotificationCenter::Default().RemoveObserverAll(this);
    if (_initBridge) _initBridge->Teardown();
}

void NativeBridgeService::Setup() {
    CoreConfig = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    std::weak_ptr<NativeBridgeService> weak = weak_from_this();
    NotificationCenter::Default().AddObserver<AppServerConfig>(this, NotificationSdkKeys::ServerConfigUpdated,
                                                               [weak](std::shared_ptr<const AppServerConfig> config) {
                                                                   if (auto self = weak.lock())
                                                                       self->OnServerInfoUpdated(config);
                                                               });
    // Without a core configuration the app id is empty: IAPConfig logs an error, but set-up goes
    // on.
    InnerSetup(IAPConfig(CoreConfig ? CoreConfig->AppID() : std::string()));
    IAPLogManager::Manager()->Log("初始化成功");
}

// Does its work once; a later call keeps the first Config and bridge.
void NativeBridgeService::InnerSetup(const IAPConfig& config) {
    if (_setup) return;
    Config = config;
    auto bridge = std::make_shared<AndroidBridgeV2>();
    _initBridge = bridge;
    std::weak_ptr<NativeBridgeService> weak = weak_from_this();
    // This notification is what ends a purchase here. If it is not posted, _paying stays true and
    // Execute refuses further orders.
    NotificationCenter::Default().AddObserver(this, TolvaIAP::kPaymentProcessFinished, std::function<void()>([weak] {
                                                  if (auto self = weak.lock()) self->_paying = false;
                                              }));
    bridge->Setup();
    // Execute tests the same condition to choose the sandbox, so the two must change together. The
    // bridge is set up either way, as it still serves product lists and missed receipts.
    if (CoreConfig && CoreConfig->Environment() == ServiceEnvironment::Invitation)
        SandboxPaymentService::Instance().Setup();
    // Set last, so an exception from the steps above leaves RequireSetup throwing although
    // _initBridge is already assigned.
    _setup = true;
}

// A null config counts as no pay items, and the list converted from that replaces the bridge's
// options.
void NativeBridgeService::OnServerInfoUpdated(const std::shared_ptr<const AppServerConfig>& config) {
    const PaymentOptionList options =
        PaymentOptions::ToPaymentOptions(config ? config->PayItems : std::vector<AppPayItem>{});
    if (_initBridge) _initBridge->UpdatePaymentOptions(options);
    IAPLogManager::Manager()->Log("当前开启了 [" + PaymentOptions::Names(options) + "]");
}

void NativeBridgeService::RequireSetup() const {
    if (!_setup || !_initBridge) throw runtime::InvalidOperationError(kNotSetUp);
}

MissReceiptToken NativeBridgeService::AddMissReceiptHandler(MissReceiptHandler handler) {
    return OnMissReceiptHandlerEvents.Add(std::move(handler));
}

void NativeBridgeService::RemoveMissReceiptHandler(MissReceiptToken token) { OnMissReceiptHandlerEvents.Remove(token); }

void NativeBridgeService::PostMissReceiptData(const std::vector<IAPReceipt>& receipts) {
    InvokeMissReceiptHandlers(receipts);
}

// With no handler registered the receipts are dropped here, neither kept nor logged. A
// std::exception from a handler is logged and goes no further, so it does not reach whoever posted
// the receipts.
void NativeBridgeService::InvokeMissReceiptHandlers(const std::vector<IAPReceipt>& receipts) {
    if (OnMissReceiptHandlerEvents.Empty()) return;
    try {
        OnMissReceiptHandlerEvents.Invoke(receipts);
    } catch (const std::exception& e) {
        IAPLogManager::Manager()->LogError(std::string("漏单回调异常 - ") + e.what());
    }
}

void NativeBridgeService::FetchProductList(const std::vector<std::string>& productIdArray,
                                           std::function<void(const std::vector<IAPProduct>&)> onSuccessHandler,
                                           std::function<void(const TolvaIAPError&)> onFailureHandler) {
    // Comes before RequireSetup, so an empty query succeeds even before set-up.
    if (productIdArray.empty()) {
        if (onSuccessHandler) onSuccessHandler({});
        return;
    }
    RequireSetup();
    // Either handler may be empty, so both are tested before the call. The failure path turns the
    // general ServiceError into the module's own error type.
    ResultCallable<std::vector<IAPProduct>> callable(
        [onSuccessHandler](const std::vector<IAPProduct>& products) {
            if (onSuccessHandler) onSuccessHandler(products);
        },
        [onFailureHandler](const ServiceError& error) {
            if (onFailureHandler) onFailureHandler(WarpperServiceError::ToIAPError(error));
        });
    _initBridge->FetchProductList(productIdArray, std::move(callable));
}

void NativeBridgeService::Execute(const IAPOrder& order) {
    RequireSetup();
    auto log = IAPLogManager::Manager();
    // A second order during a purchase is only logged; the observers are not told, since they are
    // following the first.
    if (_paying) {
        log->LogWarning("已有一项交易正在进行中，请等待完成后再发起。");
        return;
    }
    // Checked before _paying is set: an offline attempt reports Failed with code -2100 and leaves
    // the service free for a retry.
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        const TolvaIAPError error = TolvaIAPError::NetworkConnectFailed();
        TolvaIAP::NotifyPayObserver(order, OrderFlow::Failed, &error);
        log->LogWarning("网络连接异常，请检查网络后重试。");
        return;
    }
    // Set before the payment starts, because a payment that finishes inside the call clears the
    // flag at once; setting it afterwards would block every later order.
    _paying = true;
    if (CoreConfig && CoreConfig->Environment() == ServiceEnvironment::Invitation)
        SandboxPaymentService::Instance().ExecutePay(order);
    else
        _initBridge->ExecutePay(order);
}

// Goes to the platform bridge even in the sandbox environment, unlike Execute.
void NativeBridgeService::CheckMissReceiptQueue() {
    RequireSetup();
    _initBridge->CheckMissReceiptQueue();
}

}  // namespace zantrel::iap
