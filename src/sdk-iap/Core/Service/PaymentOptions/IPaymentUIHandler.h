#pragma once

#include "Model/IAPProduct.h"
#include "Service/PaymentOptions/IPaymentOption.h"

#include <memory>

namespace zantrel {

// What the selection page needs of the purchase flow.
class IPaymentUIHandler {
public:
    virtual ~IPaymentUIHandler() = default;
    virtual PaymentOptionList LoadUIPaymentOptions() = 0;
    // The product being bought, none when no purchase runs.
    virtual std::shared_ptr<IAPProduct> SelectProduct() = 0;
    virtual void OnPaymentExecuted(std::shared_ptr<IPaymentOption> option) = 0;
    virtual void OnCancelledFromUI() = 0;
};

}  // namespace zantrel
