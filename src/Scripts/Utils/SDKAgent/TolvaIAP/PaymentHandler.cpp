#include "PaymentHandler.h"

#include "Debug.h"
#include "Format.h"
#include "TencentAWSSDKAgent.h"
#include "TolvaDBSDKAgent.h"

namespace zantrel {

namespace {

std::unique_ptr<PaymentHandler>& Slot() {
    static std::unique_ptr<PaymentHandler> handler;
    return handler;
}

// The game's callback first, then the handler's report.
OrderContext::Callback Wrap(OrderContext::Callback game, std::function<void(OrderInfo&)> report) {
    return [game = std::move(game), report = std::move(report)](OrderInfo& info) {
        if (game) game(info);
        report(info);
    };
}

}  // namespace

PaymentHandler& PaymentHandler::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new PaymentHandler());
    return *slot;
}

void PaymentHandler::ResetForTests() { Slot().reset(); }

bool PaymentHandler::Check(const std::shared_ptr<OrderContext>& context) const {
    if (paymentState == PaymentState::Paying) {
        engine::Debug::LogError("已有支付请求在处理中，禁止重复发起支付");
        return false;
    }
    if (playerId == 0) {
        engine::Debug::LogError("请先调用 SetPlayerId 设置用户 ID");
        return false;
    }
    if (!context) {
        engine::Debug::LogError("订单上下文为空");
        return false;
    }
    return true;
}

void PaymentHandler::StartPayment(const std::shared_ptr<OrderContext>& context) {
    paymentState = PaymentState::Paying;
    // A context used again keeps the reports it has: wrapping it twice would report each stage twice.
    if (context->reportsWrapped) return;
    context->reportsWrapped = true;
    auto& analytics = TolvaDBSDKAgent::Instance();
    context->OnPaymentTrigger = Wrap(std::move(context->OnPaymentTrigger), [this, &analytics](OrderInfo& info) {
        engine::Debug::Log("PurchaseProductInternal OnPaymentTrigger: " + info.ToString());
        analytics.ReportPaymentTriggerEvent(playerId, info.productId, info.productPrice);
    });
    context->OnPaymentCreatedOrder =
        Wrap(std::move(context->OnPaymentCreatedOrder), [this, &analytics](OrderInfo& info) {
            engine::Debug::Log("PurchaseProductInternal OnPaymentCreatedOrder: " + info.ToString());
            analytics.ReportPaymentCreatedEvent(playerId, info.productId, info.productPrice, info.orderId);
        });
    context->OnPaymentProcessing = Wrap(std::move(context->OnPaymentProcessing), [this, &analytics](OrderInfo& info) {
        engine::Debug::Log("PurchaseProductInternal OnPaymentProcessing: " + info.ToString());
        analytics.ReportPaymentProcessingEvent(playerId, info.productId, info.productPrice, info.orderId);
    });
    context->OnPaymentCompleted = Wrap(std::move(context->OnPaymentCompleted), [this, &analytics](OrderInfo& info) {
        engine::Debug::Log("PurchaseProductInternal OnPaymentCompleted: " + info.ToString());
        const bool success = info.status == OrderStatus::Success;
        analytics.ReportPaymentCompletedEvent(playerId, info.productId, info.productPrice, info.orderId, success,
                                              info.errorCode, info.errorMessage);
        if (success) TencentAWSSDKAgent::Instance().OnPurchase(info.productPrice, info.orderId);
        Cleanup();
    });
    context->OnPaymentFailed = Wrap(std::move(context->OnPaymentFailed), [this, &analytics](OrderInfo& info) {
        engine::Debug::LogWarning("PurchaseProductInternal OnPaymentFailed: " + info.ToString());
        analytics.ReportPaymentFailedEvent(playerId, info.productId, info.productPrice, info.orderId, info.errorCode,
                                           info.errorMessage);
        Cleanup();
    });
}

void PaymentHandler::Cleanup() {
    paymentState = PaymentState::Idle;
    orderContext.reset();
}

bool PaymentHandler::Purchase(const std::shared_ptr<OrderContext>& context) {
    if (!Check(context)) return false;
    orderContext = context;
    StartPayment(context);
    if (!TolvaIAPSDKAgent::Instance().PurchaseProduct(context)) {
        Cleanup();
        return false;
    }
    return true;
}

bool PaymentHandler::PurchaseStore(const std::shared_ptr<OrderContext>& context,
                                   const std::shared_ptr<IAPProduct>& product) {
    if (!Check(context)) return false;
    orderContext = context;
    StartPayment(context);
    if (!TolvaIAPSDKAgent::Instance().PurchaseStoreProduct(context, product)) {
        Cleanup();
        return false;
    }
    return true;
}

void PaymentHandler::GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess success,
                                     ProductListFailure failed) {
    TolvaIAPSDKAgent::Instance().GetPurchaseList(productIdArr, std::move(success), std::move(failed));
}

BaseIAPSDK::MissOrderToken PaymentHandler::RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback) {
    return TolvaIAPSDKAgent::Instance().RegisterMissOrderCheckSuccessEvent(std::move(callback));
}

void PaymentHandler::UnregisterMissOrderCheckSuccessEvent(BaseIAPSDK::MissOrderToken token) {
    TolvaIAPSDKAgent::Instance().UnregisterMissOrderCheckSuccessEvent(token);
}

void PaymentHandler::Dispose() {
    Cleanup();
    TolvaIAPSDKAgent::Instance().Dispose();
}

}  // namespace zantrel
