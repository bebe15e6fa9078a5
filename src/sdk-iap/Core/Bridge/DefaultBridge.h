#pragma once

#include "Service/IBridgeMethods.h"

namespace zantrel::iap {

// The bridge of platforms without payment: warnings, an empty product list, nothing else.
class DefaultBridge final : public IBridgeMethods {
public:
    void Setup() override;
    void FetchProductList(const std::vector<std::string>& productIdArray,
                          ResultCallable<std::vector<IAPProduct>> callable) override;
    void CheckMissReceiptQueue() override {}
    void ExecutePay(const IAPOrder& order) override;
    void UpdatePaymentOptions(const PaymentOptionList&) override {}
    bool Exists(PaymentType) const { return false; }
    void RegisterEventMessage() {}
};

}  // namespace zantrel::iap
