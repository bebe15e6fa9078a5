#pragma once

#include "Error/TolvaIAPError.h"
#include "Event.h"
#include "Model/IAPOrder.h"
#include "Model/IAPProduct.h"
#include "Model/IAPReceipt.h"

#include <functional>
#include <string>
#include <vector>

namespace zantrel {

using MissReceiptHandler = std::function<void(const std::vector<IAPReceipt>&)>;
using MissReceiptToken = runtime::Event<const std::vector<IAPReceipt>&>::Token;

// The payment service as callers see it. Main thread.
class ITolvaIAPService {
public:
    virtual ~ITolvaIAPService() = default;
    // Adding the same handler twice makes it run twice.
    virtual MissReceiptToken AddMissReceiptHandler(MissReceiptHandler handler) = 0;
    virtual void RemoveMissReceiptHandler(MissReceiptToken token) = 0;
    // No ids: onSuccess with an empty list at once. Otherwise from the pay library; throws
    // InvalidOperationError before set-up.
    virtual void FetchProductList(const std::vector<std::string>& productIdArray,
                                  std::function<void(const std::vector<IAPProduct>&)> onSuccessHandler,
                                  std::function<void(const TolvaIAPError&)> onFailureHandler) = 0;
    // Starts a purchase; the outcome arrives only through the observers. Throws
    // InvalidOperationError before set-up.
    virtual void Execute(const IAPOrder& order) = 0;
    // Hands the verified missed receipts to the handlers. Throws InvalidOperationError before
    // set-up.
    virtual void CheckMissReceiptQueue() = 0;
};

}  // namespace zantrel
