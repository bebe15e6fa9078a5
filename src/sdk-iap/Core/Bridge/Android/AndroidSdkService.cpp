/*
 * Passes the bridge's requests to the pay library as plain texts and numbers, and wraps each
 * callable in an AndroidBridgeCallable that turns the library's reply back into typed results. The
 * library object is created once in the constructor, and the methods test it for null before use.
 * Setup must run before the other calls, as it initialises the library.
 */
#include "Bridge/Android/AndroidSdkService.h"

#include "Format.h"
#include "NativeClassFactory.h"
#include "NativePlatformKit/Android/AndroidBridgeCallable.h"
#include "NativePlatformKit/MainThreadContext.h"
#include "Utils/IAPLogManager.h"

namespace zantrel {

namespace {

// The callable is copied into the posted task, because the caller's own may be gone when that
// runs.
template <class T>
void NoLibrary(const ResultCallable<T>& callable) {
    // Not inside the call: the failure reaches the caller in a later frame, as the library's would.
    MainThreadContext::Post([callable] { callable.InvokeFailure(ServiceError(-1, "支付库不可用")); });
}

}  // namespace

AndroidSdkService::AndroidSdkService()
    : Sdk(android::NativeClassFactory::Instance().Create<android::NativePayWrapper>(
          android::NativePayWrapper::kClassName)) {}

void AndroidSdkService::Setup() {
    IAPLogManager::Manager()->Log("触发 Android 端初始化");
    if (Sdk)
        Sdk->InitSdk();
    else
        IAPLogManager::Manager()->LogError("支付库不可用");
}

void AndroidSdkService::FetchProductList(const std::vector<std::string>& skuArray,
                                         ResultCallable<std::vector<IAPProduct>> callable) {
    // Begun as an array, so an empty id list still goes out as [] and not as null.
    runtime::Json ids = runtime::Json::array();
    for (const auto& id : skuArray) ids.push_back(id);
    IAPLogManager::Manager()->Log(runtime::Format("发起 Android 拉取商品信息 - {0}", ids.dump(2)));
    if (!Sdk) return NoLibrary(callable);
    Sdk->FetchProductList(ids.dump(), std::make_shared<AndroidBridgeCallable<std::vector<IAPProduct>>>(callable));
}

// An order for product "p1" adds "product_id": "p1" to the answer's fields, replacing a field of
// that name; without a product the text is empty.
std::string AndroidSdkService::PaymentText(const IAPOrder& order, const IAPCreateOrderRespone& orderData) {
    runtime::Json text = orderData.ToJson();
    text["product_id"] = order.Product() ? order.Product()->Id() : "";
    return text.dump();
}

void AndroidSdkService::ExecutePayment(const IAPOrder& order, const IAPCreateOrderRespone& orderData,
                                       ResultCallable<AndroidPaymentDetails> callable) {
    // The payment text carries the provider's payment data: it is not logged.
    IAPLogManager::Manager()->Log(
        runtime::Format("发起 Android SDK 支付：{0} - 订单 {1}", to_string(order.Payment()), order.ID));
    if (!Sdk) return NoLibrary(callable);
    // The payment type crosses as its number, so the enum's values must stay in step with the
    // library's.
    Sdk->ExecutePayment(static_cast<std::int32_t>(order.Payment()), PaymentText(order, orderData),
                        std::make_shared<AndroidBridgeCallable<AndroidPaymentDetails>>(callable));
}

void AndroidSdkService::FinishOrderStatus(const std::string& payId) {
    if (Sdk) Sdk->FinishOrderStatus(payId);
}

// Without the library no method exists, so the answer is false.
bool AndroidSdkService::ExistsPayment(PaymentType type) {
    IAPLogManager::Manager()->Log(runtime::Format("检查是否存在 - {0} 支付服务", to_string(type)));
    return Sdk && Sdk->HasPayment(static_cast<std::int32_t>(type));
}

void AndroidSdkService::CheckMissReceiptQueue() { IAPLogManager::Manager()->Log("发起 Android 漏单检查"); }

}  // namespace zantrel
