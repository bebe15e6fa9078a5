#pragma once

#include "Model/IAPCreateOrderRespone.h"
#include "Model/IAPReceipt.h"
#include "Service/Network/Request/IAPRequest.h"

#include <memory>

namespace zantrel {

// "/pay/verify_order": confirms a paid order with the pay library's receipt. The body is made
// once, at construction. Sent with the bearer token when it names a user.
class PostVerifyTolvaOrder final : public IAPRequest<> {
public:
    // "order_id", "pay_category", "product_id", "user_id", "receipt", "tx_id".
    PostVerifyTolvaOrder(const IAPOrder& order, const AndroidPaymentDetails& details);
    // A missed receipt: "order_id", "pay_category", "product_id", "receipt", "tx_id", "user_id".
    PostVerifyTolvaOrder(PaymentType payment, const IAPReceipt& receipt);
    // No user id: "order_id", "pay_category", "product_id", "receipt", "tx_id".
    PostVerifyTolvaOrder(PaymentType payment, const std::string& orderId, const AndroidPaymentDetails& details);

    std::string Path() const override { return "/pay/verify_order"; }
    bool DeviceInfo() const override { return true; }
    bool HasToken() const override { return true; }
    runtime::Json Parameters() const override { return body_; }

private:
    runtime::Json body_ = runtime::Json::object();
};

// "/pay/verify_order_sandbox": "order_id", "pay_category" always 99999, "product_id", "user_id".
class PostVerifySandboxOrderRequest final : public IAPRequest<> {
public:
    explicit PostVerifySandboxOrderRequest(std::shared_ptr<const IAPOrder> order) : order_(std::move(order)) {}
    std::string Path() const override { return "/pay/verify_order_sandbox"; }
    bool DeviceInfo() const override { return true; }
    bool HasToken() const override { return true; }
    runtime::Json Parameters() const override;

private:
    std::shared_ptr<const IAPOrder> order_;
};

}  // namespace zantrel
