#pragma once

#include "Error/TolvaIAPError.h"
#include "Model/IAPObserver.h"
#include "Model/IAPOrder.h"
#include "Model/OrderFlow.h"
#include "Service/ITolvaIAPService.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel {

namespace iap {
class NativeBridgeService;
}

// The payment module's static facade: the service, the observers and the logger switch.
// Main thread.
class TolvaIAP {
public:
    static constexpr const char* Version = "2.5.4";
    static constexpr const char* kPaymentProcessFinished = "com.tolva.iap.pay.finish";

    static bool DebugLog();
    static void SetDebugLog(bool value);

    static std::shared_ptr<ITolvaIAPService> Service();
    static std::shared_ptr<iap::NativeBridgeService> Bridge();

    static const std::string& OpenId();
    static void SetOpenId(std::string openId);

    // The same object once only; removal of an absent one does nothing.
    static void AddPayObserver(const std::shared_ptr<IAPObserver>& observer);
    static void RemovePayObserver(const std::shared_ptr<IAPObserver>& observer);
    static void RemoveAllPayObserver();
    static std::size_t ObserverCount();

    // One copy of the order for every observer; Completed and Failed first post the pay-finish
    // notification. Each observer gets the stage's report, then its callback; a callback that
    // throws is logged and the others still run.
    static void NotifyPayObserver(const IAPOrder& order, OrderFlow flow, const TolvaIAPError* error = nullptr);
    static void NotifyPayOrderTemp(const IAPOrderTemp& temp);

    // Back to a fresh module (tests).
    static void Reset();
};

}  // namespace zantrel
