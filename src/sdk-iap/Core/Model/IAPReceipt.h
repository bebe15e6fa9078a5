#pragma once

#include "Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zantrel {

// A payment the pay library holds without a finished order. JSON "order_id", "product_id"
// (left out when none), "tx_id", "receipt".
class IAPReceipt final {
public:
    explicit IAPReceipt(std::string receiptId = {}) : Id(std::move(receiptId)) {}

    std::string Id;                        // internal write
    std::int64_t ProductPrice = 0;         // internal write; set by nothing
    std::optional<std::string> ProductId;  // internal
    std::string TxId;                      // internal
    std::string ReceiptValue;              // internal
    std::string UserId;                    // internal; not in the JSON form

    // Throws std::invalid_argument for a member of the wrong type.
    static IAPReceipt FromJson(const runtime::Json& json);
    runtime::Json ToJson() const;
};

}  // namespace zantrel
