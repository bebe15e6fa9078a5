#pragma once

#include "Json.h"

#include <optional>
#include <string>

namespace zantrel {

// The pay server's answer to the create and verify requests. Every member but "order_id" is
// left out of the written form when it has no value.
class IAPCreateOrderRespone final {
public:
    std::string OrderId;                        // "order_id"
    std::optional<std::string> PrepayId;        // "prepare_id"
    std::optional<std::string> UUID;            // "uuid"
    std::optional<runtime::Json> Extra;         // "wechat_params"
    std::optional<runtime::Json> ExtendWechat;  // "extend_wechat"
    std::optional<std::string> PayMethod;       // "pay_method"
    std::optional<std::string> Message;         // "message"
    std::optional<std::string> AliPayMethod;    // "alipay_method"

    runtime::Json ToJson() const;
};

// Reads the answer; a member of the wrong type throws std::invalid_argument.
void from_json(const runtime::Json& json, IAPCreateOrderRespone& answer);

// The answer of the order-status requests: 1 Waiting, 2 Success, anything else Failure.
class IAPOrderStatusRespone final {
public:
    std::int32_t PayStatusRaw = 0;  // "pay_status"
    int Status() const { return PayStatusRaw == 1 ? 1 : PayStatusRaw == 2 ? 2 : 3; }
    bool IsCanceled() const { return PayStatusRaw == 5; }
};

void from_json(const runtime::Json& json, IAPOrderStatusRespone& answer);

// The pay library's answer to a successful payment: "receipt", "tx_id", "product_id".
class AndroidPaymentDetails final {
public:
    std::string ReceiptValue;
    std::string TxId;
    std::string ProductId;
};

void from_json(const runtime::Json& json, AndroidPaymentDetails& details);

}  // namespace zantrel
