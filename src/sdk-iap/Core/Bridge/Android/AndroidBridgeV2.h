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

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zantrel {

// The Android bridge in use: the purchase flow from the option check through create order,
// payment by the pay library, verify order and finish, with the payment options, the product
// cache and the missed receipts. Every step runs on the main thread (the core posts the
// network and library answers there); the pay library gets kProductFetchSeconds for product
// data and kPaymentSeconds for a payment, after which the purchase fails with -1001 and a late
// answer is dropped.
class AndroidBridgeV2 final : public IBridgeMethods,
                              public IPaymentUIHandler,
                              public std::enable_shared_from_this<AndroidBridgeV2> {
public:
    static constexpr double kProductFetchSeconds = 30.0;
    static constexpr double kPaymentSeconds = 600.0;
    static constexpr std::int32_t kPayLimitCode = 40021;

    AndroidBridgeV2();
    ~AndroidBridgeV2() override;

    void Setup() override;
    // Takes its notification handlers back (before a new bridge is made).
    void Teardown() override;
    void FetchProductList(const std::vector<std::string>& productIdArray,
                          ResultCallable<std::vector<IAPProduct>> callable) override;
    void CheckMissReceiptQueue() override;
    void ExecutePay(const IAPOrder& order) override;
    // Android offers no Apple payment; overseas only Google Pay, on the mainland Alipay and WeChat Pay.
    void UpdatePaymentOptions(const PaymentOptionList& paymentOptions) override;

    PaymentOptionList LoadUIPaymentOptions() override { return _PaymentOptions; }
    std::shared_ptr<IAPProduct> SelectProduct() override;
    void OnPaymentExecuted(std::shared_ptr<IPaymentOption> option) override;
    void OnCancelledFromUI() override;

    const std::shared_ptr<IAPOrder>& InnerOrder() const { return innerOrder; }
    const std::map<std::string, std::shared_ptr<IAPProduct>>& CacheProductIds() const { return _CacheProductIds; }
    const MissReceiptStore& MissReceipts() const { return _missReceipt; }

    AndroidSdkService SdkService;
    std::shared_ptr<IRegisterNetwork> Network;
    std::shared_ptr<IRegisterConfiguration> CoreConfiguration;
    std::shared_ptr<IRegisterAccountService> AccountService;
    std::shared_ptr<IRegisterCompliance> Compliance;

private:
    void StartPaymentFlow(const IAPOrder& order);
    void CreateTolvaOrder();
    void CheckProductInfo(std::uint64_t purchase, std::function<void()> next);
    void OnCreateFailed(std::uint64_t purchase, const ServiceError& error);
    void ExecutePayment(std::uint64_t purchase, const IAPCreateOrderRespone& answer);
    void VerifyTolvaOrder(std::uint64_t purchase, const AndroidPaymentDetails& details);
    void OnMissReceipt(const std::string& payload);
    // Fetches from the pay library and caches what comes back.
    void BridgeFetch(const std::vector<std::string>& ids, ResultCallable<std::vector<IAPProduct>> callable);
    // The running purchase's order when `purchase` is still the running one; none otherwise.
    std::shared_ptr<IAPOrder> Current(std::uint64_t purchase) const;
    void Fail(std::uint64_t purchase, const TolvaIAPError& error);
    void OnPayFinished();

    MissReceiptStore _missReceipt;
    PaymentOptionList _PaymentOptions;
    std::shared_ptr<IAPOrder> innerOrder;
    std::map<std::string, std::shared_ptr<IAPProduct>> _CacheProductIds;
    std::uint64_t purchase_ = 0;  // counts purchases; an answer for an earlier one is dropped
};

}  // namespace zantrel
