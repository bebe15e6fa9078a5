/*
 * Answers payment calls without a pay library: a product query succeeds at once with no products.
 */
#include "Bridge/DefaultBridge.h"

#include "Utils/IAPLogManager.h"

namespace zantrel::iap {

void DefaultBridge::Setup() { IAPLogManager::Manager()->LogWarning("当前平台暂不支持支付功能。"); }

void DefaultBridge::FetchProductList(const std::vector<std::string>&,
                                     ResultCallable<std::vector<IAPProduct>> callable) {
    callable.InvokeSuccess(std::vector<IAPProduct>{});
}

// Tells no observer, so a caller waiting for an outcome hears nothing.
void DefaultBridge::ExecutePay(const IAPOrder&) {
    IAPLogManager::Manager()->LogWarning("当前环境暂不支持该功能，请使用移动端进行。");
}

}  // namespace zantrel::iap
