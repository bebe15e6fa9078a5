#pragma once

#include "Error/TolvaIAPError.h"
#include "Json.h"
#include "Model/IAPOrder.h"
#include "Model/PaymentType.h"

#include <functional>
#include <string>

namespace zantrel {

// The payment module's SDK-internal analytics events: the purchase stages and the selection
// page's display. Each event goes to the reporter, which by default is the account module's
// internal analytics. Main thread.
class AnalysisReport {
public:
    using Reporter = std::function<void(const std::string& eventName, const runtime::Json& properties)>;

    // "charge_start": "#product_id", "product_name", "#unit_price", "#quantity", "#amount", "#currency".
    static void ChargeStart(const IAPOrder& order);
    // "charge_order": those six, then "#order_id" and "#method".
    static void ChargeOrder(const IAPOrder& order);
    // "charge_complete": those eight, then "order_status", "return_code", "return_message".
    static void ChargeComplete(const IAPOrder& order, const TolvaIAPError* error);
    // "page_show" with "curr_page".
    static void PageShow(const std::string& pageName);
    // "苹果内购", "谷歌支付", "支付宝", "微信支付"; empty for any other method.
    static std::string GetPaymentMethodName(PaymentType paymentType);

    // Replaces where events go (none: back to the default).
    static void SetReporter(Reporter reporter);

private:
    static void Send(const std::string& eventName, const runtime::Json& properties);
};

}  // namespace zantrel
