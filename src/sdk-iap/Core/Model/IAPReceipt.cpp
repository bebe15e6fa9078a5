/*
 * Converts receipts to and from JSON. Only the product id keeps absent and empty apart; the other
 * members read as empty text when missing. ProductPrice and UserId are not written, so a round
 * trip resets them to their defaults.
 */
#include "Model/IAPReceipt.h"

#include "Utils/IAPJson.h"

#include <stdexcept>

namespace zantrel {

IAPReceipt IAPReceipt::FromJson(const runtime::Json& json) {
    if (!json.is_object()) throw std::invalid_argument("a receipt is not a JSON object");
    IAPReceipt receipt(iap_json::Text(json, "order_id").value_or(""));
    receipt.ProductId = iap_json::Text(json, "product_id");
    receipt.TxId = iap_json::Text(json, "tx_id").value_or("");
    receipt.ReceiptValue = iap_json::Text(json, "receipt").value_or("");
    return receipt;
}

runtime::Json IAPReceipt::ToJson() const {
    runtime::Json json;
    json["order_id"] = Id;
    if (ProductId) json["product_id"] = *ProductId;
    json["tx_id"] = TxId;
    json["receipt"] = ReceiptValue;
    return json;
}

}  // namespace zantrel
