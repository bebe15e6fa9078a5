/*
 * Builds the bodies that confirm a paid order, from a live purchase, a missed receipt or loose
 * payment details. The regular request fills its body in the constructor, so later changes to the
 * order do not reach it; the sandbox request keeps the order and reads it when asked.
 */
#include "Service/Network/Request/PostVerifyTolvaOrder.h"

namespace zantrel {

PostVerifyTolvaOrder::PostVerifyTolvaOrder(const IAPOrder& order, const AndroidPaymentDetails& details) {
    body_["order_id"] = order.ID;
    body_["pay_category"] = static_cast<std::int32_t>(order.Payment());
    body_["product_id"] = order.Product() ? order.Product()->Id() : "";
    body_["user_id"] = order.UserID;
    body_["receipt"] = details.ReceiptValue;
    body_["tx_id"] = details.TxId;
}

// The order's own id comes from the receipt, so no order object is needed; a receipt without a
// product sends an empty "product_id".
PostVerifyTolvaOrder::PostVerifyTolvaOrder(PaymentType payment, const IAPReceipt& receipt) {
    body_["order_id"] = receipt.Id;
    body_["pay_category"] = static_cast<std::int32_t>(payment);
    body_["product_id"] = receipt.ProductId.value_or("");
    body_["receipt"] = receipt.ReceiptValue;
    body_["tx_id"] = receipt.TxId;
    body_["user_id"] = receipt.UserId;
}

// The "user_id" key is left out altogether, not sent empty.
PostVerifyTolvaOrder::PostVerifyTolvaOrder(PaymentType payment, const std::string& orderId,
                                           const AndroidPaymentDetails& details) {
    body_["order_id"] = orderId;
    body_["pay_category"] = static_cast<std::int32_t>(payment);
    body_["product_id"] = details.ProductId;
    body_["receipt"] = details.ReceiptValue;
    body_["tx_id"] = details.TxId;
}

// Carries no receipt or "tx_id".
runtime::Json PostVerifySandboxOrderRequest::Parameters() const {
    runtime::Json body = runtime::Json::object();
    body["order_id"] = order_->ID;
    body["pay_category"] = static_cast<std::int32_t>(PaymentType::SandboxPay);
    body["product_id"] = order_->Product() ? order_->Product()->Id() : "";
    body["user_id"] = order_->UserID;
    return body;
}

}  // namespace zantrel
