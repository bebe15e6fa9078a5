/*
 * Connects the payment module's observer events to the callbacks of the purchase that caused them.
 * PurchaseProduct parks its context in pendingOrder, because no order id exists yet; the created
 * event moves it into orderContextDict under the new id, processing looks it up there, and
 * completion or failure takes it out. InitSDK has to run first to attach the observer, and Dispose
 * detaches it. The native store variant gets products and missed receipts from the payment service
 * instead, and the mock variant fails each purchase at once.
 */
#include "BaseIAPSDK.h"

#include "Debug.h"
#include "Format.h"
#include "RuntimePlatform.h"
#include "Application.h"
#include "Service/TolvaIAP.h"
#include "TolvaSDKInitializeAgent.h"

namespace zantrel {

namespace {

void Info(const std::string& line) { engine::Debug::Log(line); }
void Error(const std::string& line) { engine::Debug::LogError(line); }

// Empty until SetSdkStarter is called, in which case InitSDK uses TolvaSDKInitializeAgent.
BaseIAPSDK::SdkStarter& Starter() {
    static BaseIAPSDK::SdkStarter starter;
    return starter;
}

}  // namespace

// The observer holds the back-end weakly: a back-end gone without Dispose (the process's end,
// after the payment module's statics) leaves an observer that does nothing.
BaseIAPSDK::~BaseIAPSDK() = default;

// Takes effect at the next InitSDK. Passing an empty function brings back the default start.
void BaseIAPSDK::SetSdkStarter(SdkStarter starter) { Starter() = std::move(starter); }

// The object must already be owned by a shared_ptr, since shared_from_this is used below. Call
// Dispose before running this again: observer_ holds one observer, and Dispose can remove only
// that one.
void BaseIAPSDK::InitSDK(bool isRelease) {
    if (!isRelease) TolvaIAP::SetDebugLog(true);
    orderContextDict.clear();
    if (Starter())
        Starter()(isRelease);
    else
        TolvaSDKInitializeAgent::Instance().InitSDK(isRelease);
    observer_ = std::make_shared<IAPObserver>();
    std::weak_ptr<BaseIAPSDK> weak = std::static_pointer_cast<BaseIAPSDK>(shared_from_this());
    // Locking the weak pointer also keeps the back-end alive until the handler returns, even if a
    // callback drops the last other reference.
    observer_->OnPaymentCreatedOrderAction = [weak](std::shared_ptr<IAPOrder> order) {
        if (auto self = weak.lock()) self->OnCreated(order);
    };
    observer_->OnPaymentProcessingAction = [weak](std::shared_ptr<IAPOrder> order) {
        if (auto self = weak.lock()) self->OnProcessing(order);
    };
    observer_->OnPaymentCompletedAction = [weak](std::shared_ptr<IAPOrder> order) {
        if (auto self = weak.lock()) self->OnCompleted(order);
    };
    observer_->OnPaymentFailedAction = [weak](std::shared_ptr<IAPOrder> order, const TolvaIAPError& error) {
        if (auto self = weak.lock()) self->OnFailed(order, error);
    };
    observer_->OnMissOrderCheckSuccessAction = [weak](std::shared_ptr<IAPOrderTemp> temp) {
        if (auto self = weak.lock()) self->OnMissOrder(temp);
    };
    // Registered last, when all five actions are set, so no event can arrive at a half-filled
    // observer.
    TolvaIAP::AddPayObserver(observer_);
}

// Can be called repeatedly; without an observer it does nothing. Contexts of open orders stay
// stored, but their callbacks get no further events from this observer.
void BaseIAPSDK::Dispose() {
    if (!observer_) return;
    TolvaIAP::RemovePayObserver(observer_);
    observer_.reset();
}

// The context and its OrderInfo must not be null. There is one pending slot, so a second purchase
// started before the first one's created event replaces the first context.
void BaseIAPSDK::PurchaseProduct(const std::shared_ptr<OrderContext>& context, const IAPProduct& product) {
    // Set before Execute, so an event raised during that call already finds the context.
    pendingOrder = context;
    OrderInfo& info = *context->OrderInfo;
    if (context->OnPaymentTrigger) context->OnPaymentTrigger(info);
    IAPPayer payer(std::to_string(info.playerId), info.playerName, info.serverName);
    IAPOrder order(product, payer);
    order.SetExtra(info.extraInfo);
    TolvaIAP::Service()->Execute(order);
}

// The base back-end has no product list: it reports failure with code -1 before returning and
// never calls the success callback.
void BaseIAPSDK::GetPurchaseList(const std::vector<std::string>&, ProductListSuccess,
                                 ProductListFailure fetchProductFailed) {
    if (fetchProductFailed) fetchProductFailed({-1, "暂不支持。"});
}

// Several callbacks can be registered side by side; the token picks the one to remove.
BaseIAPSDK::MissOrderToken BaseIAPSDK::RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback) {
    return OnMissOrderCheckSuccess.Add(std::move(callback));
}

void BaseIAPSDK::UnregisterMissOrderCheckSuccessEvent(MissOrderToken token) { OnMissOrderCheckSuccess.Remove(token); }

void BaseIAPSDK::OnCreated(const std::shared_ptr<IAPOrder>& order) {
    Info(runtime::Format("订单创建成功 - 订单号: {0}, 状态: {1}", order->ID, to_string(order->Status)));
    if (!pendingOrder) {
        Error("订单创建成功 - 未找到订单上下文, orderId: " + order->ID + ", pendingOrder: null ");
        return;
    }
    // The slot is emptied before the callback runs, so the callback may start another purchase
    // without its context being overwritten here.
    auto context = std::move(pendingOrder);
    pendingOrder.reset();
    context->OrderInfo->orderId = order->ID;
    context->OrderInfo->status = order->Status;
    orderContextDict[order->ID] = context;
    if (context->OnPaymentCreatedOrder) context->OnPaymentCreatedOrder(*context->OrderInfo);
}

void BaseIAPSDK::OnProcessing(const std::shared_ptr<IAPOrder>& order) {
    Info(runtime::Format("正在支付中 - 订单号: {0} 状态: {1}", order->ID, to_string(order->Status)));
    auto it = orderContextDict.find(order->ID);
    if (it == orderContextDict.end()) {
        Error("正在支付中 - 未找到订单上下文, orderId: " + order->ID);
        return;
    }
    // A copy of the pointer keeps the context alive should the callback lead to the map entry
    // being removed. The entry itself stays, as the order is not finished.
    auto context = it->second;
    context->OrderInfo->status = order->Status;
    if (context->OnPaymentProcessing) context->OnPaymentProcessing(*context->OrderInfo);
}

void BaseIAPSDK::OnCompleted(const std::shared_ptr<IAPOrder>& order) {
    Info(runtime::Format("支付完成 - 订单号: {0} 状态: {1} 订单金额: {2}", order->ID, to_string(order->Status),
                         order->Product() ? order->Product()->Price() : 0));
    // Completion can also arrive with a waiting or failed order. OnPaymentCompleted is called then
    // too, so the receiver has to look at status or errorMessage to recognise a real payment.
    const std::string message = order->Status == OrderStatus::Waiting   ? "待支付"
                                : order->Status == OrderStatus::Failure ? "订单已失效"
                                                                        : "";
    auto it = orderContextDict.find(order->ID);
    if (it == orderContextDict.end()) {
        Error("支付完成 - 未找到订单上下文, orderId: " + order->ID);
        return;
    }
    auto context = it->second;
    // Removed before the callback, so a second completion for the same id finds no context and is
    // only logged.
    orderContextDict.erase(it);
    context->OrderInfo->errorMessage = message;
    context->OrderInfo->status = order->Status;
    if (context->OnPaymentCompleted) context->OnPaymentCompleted(*context->OrderInfo);
}

void BaseIAPSDK::OnFailed(const std::shared_ptr<IAPOrder>& order, const TolvaIAPError& error) {
    Info(runtime::Format("支付失败 - 订单号: {0} {1} | {2}", order->ID, error.Code(), error.Message()));
    std::shared_ptr<OrderContext> context;
    // An empty id means the failure came before an order was created, so the context is still in
    // pendingOrder; otherwise it is in the map under its id.
    if (order->ID.empty()) {
        if (!pendingOrder) {
            Error("支付失败 - 未找到订单上下文, orderId: " + order->ID + ", pendingOrder: null");
            return;
        }
        context = std::move(pendingOrder);
        pendingOrder.reset();
    } else {
        auto it = orderContextDict.find(order->ID);
        if (it == orderContextDict.end()) {
            Error("支付失败 - 未找到订单上下文, orderId: " + order->ID);
            return;
        }
        context = it->second;
        orderContextDict.erase(it);
    }
    context->OrderInfo->errorCode = error.Code();
    context->OrderInfo->errorMessage = error.Message();
    if (context->OnPaymentFailed) context->OnPaymentFailed(*context->OrderInfo);
}

// Needs no context, as only the order id and price are passed on, to every registered callback.
void BaseIAPSDK::OnMissOrder(const std::shared_ptr<IAPOrderTemp>& temp) {
    Info(runtime::Format("遗留订单检查(WX) - 订单编号: {0}, 金额(分): {1}", temp->ID, temp->Price));
    OnMissOrderCheckSuccess.Invoke(temp->ID, temp->Price);
}

// The service's error is repacked into the code and message pair that the callers expect.
void NativeStoreIAPSDK::GetPurchaseList(const std::vector<std::string>& productIdArr,
                                        ProductListSuccess fetchProductSuccess, ProductListFailure fetchProductFailed) {
    TolvaIAP::Service()->FetchProductList(productIdArr, std::move(fetchProductSuccess),
                                          [fetchProductFailed](const TolvaIAPError& error) {
                                              if (fetchProductFailed)
                                                  fetchProductFailed({error.Code(), error.Message()});
                                          });
}

// Holds a single handler, so registering again replaces the earlier one. The returned token is a
// constant 1, because unregistering ignores it.
BaseIAPSDK::MissOrderToken NativeStoreIAPSDK::RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback) {
    UnregisterMissOrderCheckSuccessEvent(0);
    receiptHandler_ = TolvaIAP::Service()->AddMissReceiptHandler([callback](const std::vector<IAPReceipt>& receipts) {
        for (const auto& receipt : receipts) {
            engine::Debug::Log(runtime::Format("遗留订单检查(Mobile) - 订单编号: {0}, 金额(分): {1}", receipt.Id,
                                               receipt.ProductPrice));
            if (callback) callback(receipt.Id, static_cast<std::int32_t>(receipt.ProductPrice));
        }
    });
    // The queue is checked only after the handler is attached, so receipts found by this check
    // have a receiver.
    TolvaIAP::Service()->CheckMissReceiptQueue();
    return 1;
}

void NativeStoreIAPSDK::UnregisterMissOrderCheckSuccessEvent(MissOrderToken) {
    if (!receiptHandler_) return;
    TolvaIAP::Service()->RemoveMissReceiptHandler(*receiptHandler_);
    receiptHandler_.reset();
}

void MiniGameIAPSDK::SetOpenId(const std::string& openId) { TolvaIAP::SetOpenId(openId); }

// Calls trigger and then failure before returning. No order is created and pendingOrder is
// untouched; the error fields stay as the caller left them.
void MockIAPSDK::PurchaseProduct(const std::shared_ptr<OrderContext>& context, const IAPProduct&) {
    engine::Debug::LogWarning(runtime::Format("TolvaIAP 暂不支持该平台 {0}（默认支付失败），请使用移动端进行。",
                                              std::string(engine::to_string(engine::Application::platform()))));
    if (context->OnPaymentTrigger) context->OnPaymentTrigger(*context->OrderInfo);
    if (context->OnPaymentFailed) context->OnPaymentFailed(*context->OrderInfo);
}

}  // namespace zantrel
