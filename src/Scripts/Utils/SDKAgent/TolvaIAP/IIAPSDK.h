#pragma once

#include "Model/IAPProduct.h"
#include "OrderContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zantrel {

using ProductListSuccess = std::function<void(const std::vector<IAPProduct>&)>;
using ProductListFailure = std::function<void(const std::pair<std::int32_t, std::string>&)>;
using MissOrderCallback = std::function<void(const std::string& orderId, std::int32_t price)>;

// A payment back-end of the payment agent.
class IIAPSDK {
public:
    virtual ~IIAPSDK() = default;
    virtual void InitSDK(bool isRelease) = 0;
    virtual void PurchaseProduct(const std::shared_ptr<OrderContext>& context, const IAPProduct& product) = 0;
    virtual void SetOpenId(const std::string& openId) = 0;
    virtual void GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess fetchProductSuccess,
                                 ProductListFailure fetchProductFailed) = 0;
};

}  // namespace zantrel
