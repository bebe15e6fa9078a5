#pragma once

#include "Configuration/AppPayItem.h"
#include "Configuration/ServiceTarget.h"
#include "Service/PaymentOptions/IPaymentOption.h"

#include <vector>

namespace zantrel {

class PaymentOptions {
public:
    // The four options, new objects: Apple, Google, Alipay, WeChat Pay.
    static PaymentOptionList GetAllPaymentOptions();
    // For each option in that order, once per enabled item of its category: the table's order
    // whatever the server's, a category listed twice twice, unknown categories nothing. Items
    // switched off ("enable" false) are not offered.
    static PaymentOptionList ToPaymentOptions(const std::vector<AppPayItem>& items);
    // What Android offers: no Apple; overseas no Alipay or WeChat Pay, on the mainland no Google.
    static PaymentOptionList FilterForAndroid(const PaymentOptionList& options, ServiceTarget target);
    // The names joined by ", ".
    static std::string Names(const PaymentOptionList& options);
};

}  // namespace zantrel
