#pragma once

#include "Model/IAPCreateOrderRespone.h"
#include "Model/IAPOrder.h"
#include "Model/IAPProduct.h"
#include "NativePayWrapper.h"
#include "Network/ResultCallable.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// The payment module's door to the pay library: ids and orders go out as JSON texts, answers
// come back through the core's callback proxy on the main thread. Without the library every
// call that has an answer fails with -1.
class AndroidSdkService {
public:
    AndroidSdkService();

    void Setup();
    void FetchProductList(const std::vector<std::string>& skuArray, ResultCallable<std::vector<IAPProduct>> callable);
    void ExecutePayment(const IAPOrder& order, const IAPCreateOrderRespone& orderData,
                        ResultCallable<AndroidPaymentDetails> callable);
    void FinishOrderStatus(const std::string& payId);
    bool ExistsPayment(PaymentType type);
    void CheckMissReceiptQueue();

    // The payment text for the library: the order answer with "product_id" set.
    static std::string PaymentText(const IAPOrder& order, const IAPCreateOrderRespone& orderData);

    std::shared_ptr<android::NativePayWrapper> Sdk;
};

}  // namespace zantrel
