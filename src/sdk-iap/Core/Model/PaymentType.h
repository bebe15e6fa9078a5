#pragma once

#include <cstdint>
#include <string>

namespace zantrel {

// A payment method; travels as its integer ("pay_category", the pay library's first argument).
enum class PaymentType : std::int32_t {
    Unknown = 0,
    AppleInAppPurchase = 1,
    GooglePay = 2,
    AliPay = 3,
    WeChatPay = 4,
    WeChatPayVirtualGameItem = 5,
    WeChatPayVirtualCurrency = 6,
    TikTokGamePay = 7,
    SandboxPay = 99999,
};

// The member name ("AliPay"), or the number for a value without one.
std::string to_string(PaymentType type);

}  // namespace zantrel
