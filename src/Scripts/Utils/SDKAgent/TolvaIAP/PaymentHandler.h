#pragma once

#include "TolvaIAPSDKAgent.h"

#include <cstdint>
#include <memory>

namespace zantrel {

// One payment at a time for the game code: each stage of the order also goes to the analytics
// agent, after the game's own callback; the handler is idle again after the completed or failed
// report. Main thread.
class PaymentHandler {
public:
    enum class PaymentState : std::int32_t { Idle = 0, Paying = 1 };

    static PaymentHandler& Instance();
    static void ResetForTests();

    bool IsPaying() const { return paymentState == PaymentState::Paying; }
    bool CanStartPayment() const { return paymentState == PaymentState::Idle; }
    void SetPlayerId(std::int64_t pid) { playerId = pid; }
    std::int64_t PlayerId() const { return playerId; }

    // True when the purchase was started.
    bool Purchase(const std::shared_ptr<OrderContext>& context);
    bool PurchaseStore(const std::shared_ptr<OrderContext>& context, const std::shared_ptr<IAPProduct>& product);

    void GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess success,
                         ProductListFailure failed);
    BaseIAPSDK::MissOrderToken RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback);
    void UnregisterMissOrderCheckSuccessEvent(BaseIAPSDK::MissOrderToken token);

    void Dispose();

private:
    PaymentHandler() = default;
    bool Check(const std::shared_ptr<OrderContext>& context) const;
    void StartPayment(const std::shared_ptr<OrderContext>& context);
    void Cleanup();

    PaymentState paymentState = PaymentState::Idle;
    std::shared_ptr<OrderContext> orderContext;
    std::int64_t playerId = 0;
};

}  // namespace zantrel
