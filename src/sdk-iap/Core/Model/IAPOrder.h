#pragma once

#include "Json.h"
#include "Model/IAPPayer.h"
#include "Model/IAPProduct.h"
#include "Model/OrderStatus.h"
#include "Model/PaymentType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zantrel {

// A payment order. The constructors keep copies of the product and the payer, so later
// changes to the caller's objects do not reach the order. Members marked internal are written
// by the payment module only.
class IAPOrder final {
public:
    IAPOrder(const IAPProduct& product, const IAPPayer& payer);
    // An IAPProduct identifier is copied; any other becomes a provider product of its value.
    IAPOrder(const std::shared_ptr<IProductIdentifier>& identifier, const IAPPayer& payer);

    std::string ID;                             // internal write; "order_id"
    OrderStatus Status = OrderStatus::Waiting;  // internal write; "status"
    const std::shared_ptr<IAPProduct>& Product() const { return product_; }
    const std::shared_ptr<IAPPayer>& Payer() const { return payer_; }
    PaymentType Payment() const { return static_cast<PaymentType>(paymentValue_); }
    void SetPayment(PaymentType type) { paymentValue_ = static_cast<std::int32_t>(type); }  // internal
    std::int32_t Quantity() const { return quantity_; }
    void SetQuantity(std::int32_t value) { quantity_ = value; }
    const std::string& Extra() const { return extra_; }
    void SetExtra(std::string value) { extra_ = std::move(value); }
    bool AutoCancelOrderOnError = true;  // internal
    std::string UserID;                  // internal; not in the JSON form

    // A shallow copy: it shares the product and payer objects.
    std::shared_ptr<IAPOrder> Clone() const { return std::make_shared<IAPOrder>(*this); }
    void UpdateProduct(std::shared_ptr<IAPProduct> product) { product_ = std::move(product); }  // internal
    runtime::Json ToJson() const;

private:
    std::shared_ptr<IAPProduct> product_;
    std::shared_ptr<IAPPayer> payer_;
    std::int32_t paymentValue_ = 0;
    std::int32_t quantity_ = 1;
    std::string extra_;
};

}  // namespace zantrel
