#pragma once

#include "OrderInfo.h"

#include <functional>
#include <memory>

namespace zantrel {

// What the game code hands to a purchase: the order and its five stage callbacks (each
// optional). The payment handler adds its reports to the callbacks once per context.
class OrderContext {
public:
    using Callback = std::function<void(zantrel::OrderInfo&)>;

    std::shared_ptr<zantrel::OrderInfo> OrderInfo = std::make_shared<zantrel::OrderInfo>();
    Callback OnPaymentTrigger;
    Callback OnPaymentCreatedOrder;
    Callback OnPaymentProcessing;
    Callback OnPaymentCompleted;
    Callback OnPaymentFailed;

    // Set by the payment handler when it has added its reports (a reused context keeps them).
    bool reportsWrapped = false;
};

}  // namespace zantrel
