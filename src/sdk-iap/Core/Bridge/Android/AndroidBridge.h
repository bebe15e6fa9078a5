#pragma once

#include "Bridge/Android/AndroidSdkService.h"
#include "Bridge/Android/MissReceiptStore.h"
#include "Error/TolvaIAPError.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterCompliance.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "Service/IBridgeMethods.h"
#include "Service/PaymentOptions/IPaymentUIHandler.h"

#include <map>
#include <memory>

namespace zantrel::iap {

// The older Android bridge, kept for platforms that still construct it (nothing here does). It
// differs from AndroidBridgeV2: the working copy is replaced before the options are checked; no
// configuration fetch and no "charge_start"; only -2003 is a cancellation; the pay-limit alert
// only after the selection page; cancelling at the page leaves it open; the pay-finish
// notification is not observed. The time limits and the log rules of AndroidBridgeV2 hold.
class AndroidBridge final : public IBridgeMethods,
                            public IPaymentUIHandler,
                            public std::enable_shared_from_this<AndroidBridge> {
public:
    ~AndroidBridge() override;

    void Setup() override;
    void Teardown() override;
    void FetchProductList(const std::vector<std::string>& productIdArray,
                          ResultCallable<std::vector<IAPProduct>> callable) override;
    void CheckMissReceiptQueue() override;
    void ExecutePay(const IAPOrder& order) override;
    void UpdatePaymentOptions(const PaymentOptionList& paymentOptions) override;

    PaymentOptionList LoadUIPaymentOptions() override { return _PaymentOptions; }
    std::shared_ptr<IAPProduct> SelectProduct() override { return innerOrder ? innerOrder->Product() : nullptr; }
    void OnPaymentExecuted(std::shared_ptr<IPaymentOption> option) override;
    void OnCancelledFromUI() override;

    const std::shared_ptr<IAPOrder>& InnerOrder() const { return innerOrder; }

    AndroidSdkService SdkService;
    std::shared_ptr<IRegisterNetwork> Network;
    std::shared_ptr<IRegisterConfiguration> CoreConfiguration;
    std::shared_ptr<IRegisterAccountService> AccountService;
    std::shared_ptr<IRegisterCompliance> Compliance;

private:
    void CreateTolvaOrder(bool afterPage);
    void ExecutePayment(const IAPCreateOrderRespone& answer);
    void Fail(const TolvaIAPError& error);

    MissReceiptStore _missReceipt;
    PaymentOptionList _PaymentOptions;
    std::shared_ptr<IAPOrder> innerOrder;
    std::map<std::string, std::shared_ptr<IAPProduct>> _CacheProductIds;
};

}  // namespace zantrel::iap
