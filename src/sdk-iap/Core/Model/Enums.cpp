/*
 * Turns the payment enums into text, one switch for each enum. Every enumerator returns its own
 * name from inside the switch, so the line after it is reached only by a value cast from an
 * integer that has no enumerator. Such a value is written as its number instead of being lost.
 */
#include "Model/OrderFlow.h"
#include "Model/OrderStatus.h"
#include "Model/PaymentType.h"

namespace zantrel {

std::string to_string(OrderFlow flow) {
    switch (flow) {
        case OrderFlow::Create:
            return "Create";
        case OrderFlow::Paying:
            return "Paying";
        case OrderFlow::Completed:
            return "Completed";
        case OrderFlow::Failed:
            return "Failed";
    }
    return std::to_string(static_cast<std::int32_t>(flow));
}

// OrderStatus::Success gives "Success", while static_cast<OrderStatus>(7) matches no case and
// gives "7".
std::string to_string(OrderStatus status) {
    switch (status) {
        case OrderStatus::Waiting:
            return "Waiting";
        case OrderStatus::Success:
            return "Success";
        case OrderStatus::Failure:
            return "Failure";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a payment type is added.
std::string to_string(PaymentType type) {
    switch (type) {
        case PaymentType::Unknown:
            return "Unknown";
        case PaymentType::AppleInAppPurchase:
            return "AppleInAppPurchase";
        case PaymentType::GooglePay:
            return "GooglePay";
        case PaymentType::AliPay:
            return "AliPay";
        case PaymentType::WeChatPay:
            return "WeChatPay";
        case PaymentType::WeChatPayVirtualGameItem:
            return "WeChatPayVirtualGameItem";
        case PaymentType::WeChatPayVirtualCurrency:
            return "WeChatPayVirtualCurrency";
        case PaymentType::TikTokGamePay:
            return "TikTokGamePay";
        case PaymentType::SandboxPay:
            return "SandboxPay";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace zantrel
