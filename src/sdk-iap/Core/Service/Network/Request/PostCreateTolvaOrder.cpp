/*
 * Builds the create-order body, shared with the sandbox request: the user id, the payer and
 * product keys with the currency, then payment category and extra data.
 */
#include "Service/Network/Request/PostCreateTolvaOrder.h"

namespace zantrel {

runtime::Json PostCreateTolvaOrder::Parameters() const {
    runtime::Json body = runtime::Json::object();
    body["user_id"] = order_->UserID;
    runtime::Json rest = iap_request::PayerAndProduct(*order_, true);
    for (auto& [key, value] : rest.items()) body[key] = value;
    body["pay_category"] = static_cast<std::int32_t>(order_->Payment());
    body["extra"] = order_->Extra();
    return body;
}

}  // namespace zantrel
