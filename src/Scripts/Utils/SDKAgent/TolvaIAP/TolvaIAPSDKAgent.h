#pragma once

#include "BaseIAPSDK.h"

#include <memory>
#include <string>

namespace zantrel {

// The game's payment facade: one back-end (on Android the direct-pay one), the game's order
// record turned into the payment module's product, payer and order. Main thread.
class TolvaIAPSDKAgent {
public:
    static TolvaIAPSDKAgent& Instance();
    static void ResetForTests();

    // Once; a second call does nothing.
    void Init(bool isRelease);
    bool IsInitialized() const { return isInitialized; }

    void SetOpenId(const std::string& openId);
    void GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess success,
                         ProductListFailure failed);
    BaseIAPSDK::MissOrderToken RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback);
    void UnregisterMissOrderCheckSuccessEvent(BaseIAPSDK::MissOrderToken token);

    // False when the order was refused (not initialised, no context or order, no product id,
    // a price not above 0); no callback runs then.
    bool PurchaseProduct(const std::shared_ptr<OrderContext>& context);
    bool PurchaseStoreProduct(const std::shared_ptr<OrderContext>& context, const std::shared_ptr<IAPProduct>& product);

    // Back to uninitialised; the back-end's observer leaves the payment module.
    void Dispose();

    const std::shared_ptr<BaseIAPSDK>& Backend() const { return baseIAPSDK; }

private:
    TolvaIAPSDKAgent() = default;
    bool CheckInitialized() const;
    bool Validate(const std::shared_ptr<OrderContext>& context) const;

    std::shared_ptr<BaseIAPSDK> baseIAPSDK;
    bool isInitialized = false;
    std::string openId;
};

}  // namespace zantrel
