#pragma once

#include "Error/TolvaIAPError.h"
#include "Model/IAPOrder.h"
#include "Model/IAPOrderTemp.h"

#include <functional>
#include <memory>

namespace zantrel {

// The five payment callbacks a caller registers with TolvaIAP; each optional. They run on the
// main thread.
class IAPObserver final {
public:
    std::function<void(std::shared_ptr<IAPOrder>)> OnPaymentCreatedOrderAction;
    std::function<void(std::shared_ptr<IAPOrder>)> OnPaymentProcessingAction;
    std::function<void(std::shared_ptr<IAPOrder>)> OnPaymentCompletedAction;
    std::function<void(std::shared_ptr<IAPOrder>, const TolvaIAPError&)> OnPaymentFailedAction;
    std::function<void(std::shared_ptr<IAPOrderTemp>)> OnMissOrderCheckSuccessAction;
};

}  // namespace zantrel
