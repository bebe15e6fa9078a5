/*
 * Converts the pay server's order answers and the pay library's payment details from JSON, and the
 * order answer back to it. Each reader first insists on an object, then fills the members one at a
 * time, so a throw midway leaves the target partly overwritten.
 */
#include "Model/IAPCreateOrderRespone.h"

#include "Utils/IAPJson.h"

#include <stdexcept>

namespace zantrel {

namespace {

// Looking up a key in a non-object finds nothing, so without this check an array could pass for an
// answer with no members.
void RequireObject(const runtime::Json& json, const char* what) {
    if (!json.is_object()) throw std::invalid_argument(std::string(what) + " is not a JSON object");
}

// Absent and null both give none; any other non-object throws, naming the key. The result is a
// copy, independent of the source.
std::optional<runtime::Json> ObjectMember(const runtime::Json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) throw std::invalid_argument(std::string("\"") + key + "\" is not a JSON object");
    return *it;
}

}  // namespace

runtime::Json IAPCreateOrderRespone::ToJson() const {
    runtime::Json json;
    json["order_id"] = OrderId;
    if (PrepayId) json["prepare_id"] = *PrepayId;
    if (UUID) json["uuid"] = *UUID;
    if (Extra) json["wechat_params"] = *Extra;
    if (ExtendWechat) json["extend_wechat"] = *ExtendWechat;
    if (PayMethod) json["pay_method"] = *PayMethod;
    if (Message) json["message"] = *Message;
    if (AliPayMethod) json["alipay_method"] = *AliPayMethod;
    return json;
}

void from_json(const runtime::Json& json, IAPCreateOrderRespone& answer) {
    RequireObject(json, "the order answer");
    answer.OrderId = iap_json::Text(json, "order_id").value_or("");
    answer.PrepayId = iap_json::Text(json, "prepare_id");
    answer.UUID = iap_json::Text(json, "uuid");
    answer.Extra = ObjectMember(json, "wechat_params");
    answer.ExtendWechat = ObjectMember(json, "extend_wechat");
    // Accepts a number or a text: 3 and "3" both become "3", and ToJson writes the text form.
    if (auto it = json.find("pay_method"); it != json.end() && it->is_number_integer())
        answer.PayMethod = std::to_string(it->get<std::int64_t>());
    else
        answer.PayMethod = iap_json::Text(json, "pay_method");
    answer.Message = iap_json::Text(json, "message");
    answer.AliPayMethod = iap_json::Text(json, "alipay_method");
}

// A missing "pay_status" becomes 0, which Status() maps to 3, a failure.
void from_json(const runtime::Json& json, IAPOrderStatusRespone& answer) {
    RequireObject(json, "the order status answer");
    answer.PayStatusRaw = iap_json::Int32(json, "pay_status").value_or(0);
}

void from_json(const runtime::Json& json, AndroidPaymentDetails& details) {
    RequireObject(json, "the payment details");
    details.ReceiptValue = iap_json::Text(json, "receipt").value_or("");
    details.TxId = iap_json::Text(json, "tx_id").value_or("");
    details.ProductId = iap_json::Text(json, "product_id").value_or("");
}

}  // namespace zantrel
