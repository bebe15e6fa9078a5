#pragma once

#include "Event.h"
#include "IIAPSDK.h"
#include "Model/IAPObserver.h"

#include <map>
#include <memory>
#include <string>

namespace zantrel {

// What the back-ends share: the payment module's observer routed to the order contexts, the
// context waiting for its order id and the contexts of created orders. Main thread.
class BaseIAPSDK : public IIAPSDK, public std::enable_shared_from_this<BaseIAPSDK> {
public:
    using MissOrderToken = runtime::Event<const std::string&, std::int32_t>::Token;

    ~BaseIAPSDK() override;

    // Debug log when not release, the SDK started once, the observer registered. The back-end must
    // be held by a shared pointer.
    void InitSDK(bool isRelease) final;
    void PurchaseProduct(const std::shared_ptr<OrderContext>& context, const IAPProduct& product) override;
    void SetOpenId(const std::string&) override {}
    // (-1, "暂不支持。") through the failure callback.
    void GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess fetchProductSuccess,
                         ProductListFailure fetchProductFailed) override;
    virtual MissOrderToken RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback);
    virtual void UnregisterMissOrderCheckSuccessEvent(MissOrderToken token);

    // Takes the observer back from the payment module: later notices reach this back-end no more.
    void Dispose();

    // How InitSDK starts the SDK core (once per process); by default the SDK start-up agent.
    using SdkStarter = std::function<void(bool isRelease)>;
    static void SetSdkStarter(SdkStarter starter);

    const std::shared_ptr<OrderContext>& PendingOrder() const { return pendingOrder; }
    std::size_t ContextCount() const { return orderContextDict.size(); }

protected:
    runtime::Event<const std::string&, std::int32_t> OnMissOrderCheckSuccess;
    std::shared_ptr<OrderContext> pendingOrder;
    std::map<std::string, std::shared_ptr<OrderContext>> orderContextDict;

private:
    void OnCreated(const std::shared_ptr<IAPOrder>& order);
    void OnProcessing(const std::shared_ptr<IAPOrder>& order);
    void OnCompleted(const std::shared_ptr<IAPOrder>& order);
    void OnFailed(const std::shared_ptr<IAPOrder>& order, const TolvaIAPError& error);
    void OnMissOrder(const std::shared_ptr<IAPOrderTemp>& temp);

    std::shared_ptr<IAPObserver> observer_;
};

// The Android back-end.
class NativeDirectPaySDK final : public BaseIAPSDK {};

// The store back-end: products from the payment service, missed orders from its receipt queue.
class NativeStoreIAPSDK final : public BaseIAPSDK {
public:
    void GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess fetchProductSuccess,
                         ProductListFailure fetchProductFailed) override;
    MissOrderToken RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback) override;
    void UnregisterMissOrderCheckSuccessEvent(MissOrderToken token) override;

private:
    std::optional<std::uint64_t> receiptHandler_;
};

// The mini-game back-end: the open id goes to the payment module.
class MiniGameIAPSDK final : public BaseIAPSDK {
public:
    void SetOpenId(const std::string& openId) override;
};

// Platforms without payment: every purchase fails at once.
class MockIAPSDK final : public BaseIAPSDK {
public:
    void PurchaseProduct(const std::shared_ptr<OrderContext>& context, const IAPProduct& product) override;
};

}  // namespace zantrel
