#pragma once

#include "Model/IAPOrder.h"
#include "Model/IAPProduct.h"
#include "Network/ResultCallable.h"
#include "Service/PaymentOptions/IPaymentOption.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// A platform bridge of the payment module.
class IBridgeMethods {
public:
    virtual ~IBridgeMethods() = default;
    virtual void Setup() = 0;
    virtual void FetchProductList(const std::vector<std::string>& productIdArray,
                                  ResultCallable<std::vector<IAPProduct>> callable) = 0;
    virtual void CheckMissReceiptQueue() = 0;
    virtual void ExecutePay(const IAPOrder& order) = 0;
    virtual void UpdatePaymentOptions(const PaymentOptionList&) {}
    // Takes back what Setup registered with the notification centre (the module's reset).
    virtual void Teardown() {}
};

}  // namespace zantrel
