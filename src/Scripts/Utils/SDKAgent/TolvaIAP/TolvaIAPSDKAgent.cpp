#include "TolvaIAPSDKAgent.h"

#include "Debug.h"
#include "Format.h"

namespace zantrel {

namespace {

std::unique_ptr<TolvaIAPSDKAgent>& Slot() {
    static std::unique_ptr<TolvaIAPSDKAgent> agent;
    return agent;
}

}  // namespace

TolvaIAPSDKAgent& TolvaIAPSDKAgent::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new TolvaIAPSDKAgent());
    return *slot;
}

void TolvaIAPSDKAgent::ResetForTests() {
    if (Slot()) Slot()->Dispose();
    Slot().reset();
}

void TolvaIAPSDKAgent::Init(bool isRelease) {
    if (isInitialized) return;
    auto backend = std::make_shared<NativeDirectPaySDK>();
    backend->InitSDK(isRelease);
    baseIAPSDK = std::move(backend);
    isInitialized = true;
}

bool TolvaIAPSDKAgent::CheckInitialized() const {
    if (isInitialized && baseIAPSDK) return true;
    engine::Debug::LogError("请先调用 TolvaIAPSDKAgent.Instance.Init() 初始化");
    return false;
}

void TolvaIAPSDKAgent::SetOpenId(const std::string& value) {
    if (!CheckInitialized()) return;
    openId = value;
    baseIAPSDK->SetOpenId(value);
}

void TolvaIAPSDKAgent::GetPurchaseList(const std::vector<std::string>& productIdArr, ProductListSuccess success,
                                       ProductListFailure failed) {
    if (!CheckInitialized()) return;
    baseIAPSDK->GetPurchaseList(productIdArr, std::move(success), std::move(failed));
}

BaseIAPSDK::MissOrderToken TolvaIAPSDKAgent::RegisterMissOrderCheckSuccessEvent(MissOrderCallback callback) {
    if (!CheckInitialized()) return 0;
    return baseIAPSDK->RegisterMissOrderCheckSuccessEvent(std::move(callback));
}

void TolvaIAPSDKAgent::UnregisterMissOrderCheckSuccessEvent(BaseIAPSDK::MissOrderToken token) {
    if (!CheckInitialized()) return;
    baseIAPSDK->UnregisterMissOrderCheckSuccessEvent(token);
}

bool TolvaIAPSDKAgent::Validate(const std::shared_ptr<OrderContext>& context) const {
    if (!context) {
        engine::Debug::LogError("OrderContext 不能为空");
        return false;
    }
    if (!context->OrderInfo) {
        engine::Debug::LogError("OrderInfo 不能为空");
        return false;
    }
    if (context->OrderInfo->productId.empty()) {
        engine::Debug::LogError("productId 不能为空");
        return false;
    }
    if (context->OrderInfo->productPrice <= 0) {
        engine::Debug::LogError(runtime::Format("productPrice 非法: {0} ", context->OrderInfo->productPrice));
        return false;
    }
    return true;
}

bool TolvaIAPSDKAgent::PurchaseProduct(const std::shared_ptr<OrderContext>& context) {
    if (!CheckInitialized() || !Validate(context)) return false;
    const OrderInfo& info = *context->OrderInfo;
    IAPProduct product(info.productId, info.productName, info.productPrice);
    product.ImgPath = info.productImgUrl;
    product.ImgMessagePath = info.productImgMsgUrl;
    product.SetDescription(info.productDesc);
    // A local handle: a callback that disposes the agent must not take the back-end from under it.
    auto backend = baseIAPSDK;
    backend->PurchaseProduct(context, product);
    return true;
}

bool TolvaIAPSDKAgent::PurchaseStoreProduct(const std::shared_ptr<OrderContext>& context,
                                            const std::shared_ptr<IAPProduct>& product) {
    if (!CheckInitialized() || !Validate(context)) return false;
    if (!product) {
        engine::Debug::LogError("PurchaseStoreProduct 中 product 不能为空");
        return false;
    }
    auto backend = baseIAPSDK;
    backend->PurchaseProduct(context, *product);
    return true;
}

void TolvaIAPSDKAgent::Dispose() {
    isInitialized = false;
    if (baseIAPSDK) baseIAPSDK->Dispose();
    baseIAPSDK.reset();
}

}  // namespace zantrel
