/*
 * Turns the server's payment table into option objects and narrows them to what Android may offer
 * in a region. The returned lists share the option objects, and the lists passed in are not
 * changed.
 */
#include "Service/PaymentOptions/PaymentOptions.h"

#include <algorithm>

namespace zantrel {

PaymentOptionList PaymentOptions::GetAllPaymentOptions() {
    return {std::make_shared<AppleIAPmentOption>(), std::make_shared<GooglePaymentOption>(),
            std::make_shared<AliPaymentOption>(), std::make_shared<WeChatPaymentOption>()};
}

PaymentOptionList PaymentOptions::ToPaymentOptions(const std::vector<AppPayItem>& items) {
    PaymentOptionList options;
    for (const auto& option : GetAllPaymentOptions())
        for (const AppPayItem& item : items)
            if (item.Enable && item.Category == option->Id()) options.push_back(option);
    return options;
}

PaymentOptionList PaymentOptions::FilterForAndroid(const PaymentOptionList& options, ServiceTarget target) {
    PaymentOptionList kept = options;
    // Removes the given id and null entries too, so the result has no nulls after the first call.
    auto drop = [&](std::int32_t id) {
        kept.erase(std::remove_if(kept.begin(), kept.end(), [id](const auto& o) { return !o || o->Id() == id; }),
                   kept.end());
    };
    drop(1);
    // From ids 1, 2, 3, 4, overseas keeps 2 and mainland keeps 3, 4; another target keeps 2, 3, 4.
    if (target == ServiceTarget::Overseas) {
        drop(3);
        drop(4);
    } else if (target == ServiceTarget::Mainland) {
        drop(2);
    }
    return kept;
}

// Entries must not be null; an empty list gives empty text.
std::string PaymentOptions::Names(const PaymentOptionList& options) {
    std::string names;
    for (const auto& option : options) {
        if (!names.empty()) names += ", ";
        names += option->Name();
    }
    return names;
}

}  // namespace zantrel
