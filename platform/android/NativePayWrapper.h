#pragma once

#include "NativeObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace android {

class NativeCallback;

// The platform SDK's pay library. Payment types travel as integers (2 Google Pay, 3 Alipay,
// 4 WeChat Pay). FetchProductList and ExecutePayment answer exactly once through the callback,
// never inside the call and on a thread of the library's own. The library keeps the receipt of
// every payment until FinishOrderStatus names it, and posts the unfinished ones as the
// notification "com.tolva.iap.miss.receipt" (a JSON array of {"order_id", "product_id",
// "tx_id", "receipt"}) when it is initialised. Thread-safe.
class NativePayWrapper : public NativeObject {
public:
    static constexpr const char* kClassName = "NativePayWrapper";
    static constexpr const char* kMissReceiptNotification = "com.tolva.iap.miss.receipt";

    virtual void InitSdk() = 0;
    // idsJson: a JSON array of product id texts. Success: a JSON array of products
    // {"id", "name", "description", "price" (minor units as text), "currencyCode"}.
    virtual void FetchProductList(const std::string& idsJson, std::shared_ptr<NativeCallback> callback) = 0;
    // paymentJson: the pay server's order answer with "order_id" and "product_id". Success:
    // {"receipt", "tx_id", "product_id"}; failure with a code (-2003 cancelled by the user).
    virtual void ExecutePayment(std::int32_t paymentType, const std::string& paymentJson,
                                std::shared_ptr<NativeCallback> callback) = 0;
    // The receipt's order is finished: the receipt is no longer posted as missed.
    virtual void FinishOrderStatus(const std::string& receipt) = 0;
    virtual bool HasPayment(std::int32_t paymentType) = 0;
};

}  // namespace android
