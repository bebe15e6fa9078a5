/*
 * Builds the payer, product and quantity part of an order's request body, which the create
 * requests then extend with their own keys.
 */
#include "Service/Network/Request/IAPRequest.h"

namespace zantrel::iap_request {

runtime::Json PayerAndProduct(const IAPOrder& order, bool withCurrency) {
    runtime::Json body = runtime::Json::object();
    const auto& payer = order.Payer();
    const auto& product = order.Product();
    // A missing payer or product still writes its keys, with empty text and a price of zero.
    body["game_area"] = payer ? payer->ServerInfo : "";
    body["game_nickname"] = payer ? payer->Name : "";
    body["game_uid"] = payer ? payer->Id : "";
    body["money"] = std::to_string(product ? product->Price() : 0);
    if (withCurrency) body["currency"] = product ? product->CurrencyCode() : "";
    body["product_id"] = product ? product->Id() : "";
    body["product_name"] = product ? product->Name() : "";
    body["quantity"] = order.Quantity();
    return body;
}

}  // namespace zantrel::iap_request
