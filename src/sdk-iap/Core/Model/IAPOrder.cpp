/*
 * Builds orders on private copies of product and payer, and writes them as JSON with the enums as
 * integers.
 */
#include "Model/IAPOrder.h"

namespace zantrel {

IAPOrder::IAPOrder(const IAPProduct& product, const IAPPayer& payer)
    : product_(product.Clone()), payer_(payer.Clone()) {}

IAPOrder::IAPOrder(const std::shared_ptr<IProductIdentifier>& identifier, const IAPPayer& payer)
    : payer_(payer.Clone()) {
    // A null identifier still yields a product, one with an empty id, so neither constructor
    // leaves product_ null.
    if (auto product = std::dynamic_pointer_cast<IAPProduct>(identifier))
        product_ = product->Clone();
    else
        product_ = IAPProduct::ProviderProduct(identifier ? identifier->IdentifierValue() : std::string());
}

runtime::Json IAPOrder::ToJson() const {
    runtime::Json json;
    json["order_id"] = ID;
    json["status"] = static_cast<std::int32_t>(Status);
    // UpdateProduct can store null; the member is then written as JSON null.
    json["product"] = product_ ? product_->ToJson() : runtime::Json();
    json["payer"] = payer_ ? payer_->ToJson() : runtime::Json();
    json["payment"] = paymentValue_;
    json["quantity"] = quantity_;
    json["extra"] = extra_;
    return json;
}

}  // namespace zantrel
