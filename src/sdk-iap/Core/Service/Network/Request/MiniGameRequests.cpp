/*
 * Builds the bodies of the mini-game create and status requests, and reads the two JSON texts of
 * the Alipay platform. The create requests start from the shared order body without the currency
 * and add their platform's keys; the status requests name the order and its user. Alipay text that
 * does not parse to a JSON object is logged and leaves the default values in place, so a caller
 * sees empty text or -1 rather than an error.
 */
#include "Service/Network/Request/MiniGameRequests.h"

#include "Format.h"
#include "JsonUtil.h"
#include "Service/TolvaIAP.h"
#include "Utils/IAPLogManager.h"

namespace zantrel {

namespace {

// An empty user id becomes "0", so "user_id" is not empty in the bodies that go through here.
std::string UserOrZero(const std::string& userId) { return userId.empty() ? "0" : userId; }

// "game_area" ... "quantity" without the currency, then the mini-game keys.
runtime::Json MiniGameBody(const IAPOrder& order) { return iap_request::PayerAndProduct(order, false); }

}  // namespace

runtime::Json PostAlipayCreateOrder::Parameters() const {
    runtime::Json body = MiniGameBody(*order_);
    body["platform_uid"] = TolvaIAP::OpenId();
    body["system"] = platform_;
    body["user_id"] = UserOrZero(order_->UserID);
    body["extra"] = order_->Extra();
    body["code"] = Code;
    return body;
}

runtime::Json PostAlipayOrderStatusRequest::Parameters() const {
    runtime::Json body = runtime::Json::object();
    body["order_id"] = order_->ID;
    body["user_id"] = UserOrZero(order_->UserID);
    body["wx_code"] = Code;
    body["open_id"] = TolvaIAP::OpenId();
    return body;
}

runtime::Json PostTikTokCreateOrder::Parameters() const {
    runtime::Json body = MiniGameBody(*order_);
    body["platform_uid"] = TolvaIAP::OpenId();
    body["system"] = platform_;
    body["user_id"] = UserOrZero(order_->UserID);
    body["extra"] = order_->Extra();
    return body;
}

// Copies the ids out, so the request no longer needs the order afterwards; a missing payer gives
// an empty payer id.
PostTikTokOrderStatusRequest::PostTikTokOrderStatusRequest(const IAPOrder& order)
    : orderId_(order.ID), payerId_(order.Payer() ? order.Payer()->Id : ""), userId_(order.UserID) {}

runtime::Json PostTikTokOrderStatusRequest::Parameters() const {
    runtime::Json body = runtime::Json::object();
    body["order_id"] = orderId_;
    body["user_id"] = UserOrZero(userId_);
    return body;
}

runtime::Json PostWeChatCreateOrder::Parameters() const {
    runtime::Json body = MiniGameBody(*order_);
    body["wx_code"] = Code;
    body["wx_system"] = platform_;
    // Sent as it is: an empty user id stays empty in this body.
    body["user_id"] = order_->UserID;
    body["extra"] = order_->Extra();
    body["platform_uid"] = TolvaIAP::OpenId();
    body["version"] = "v1.2";
    return body;
}

PostWeChatOrderStatus::PostWeChatOrderStatus(const IAPOrder& order)
    : orderId_(order.ID), payerId_(order.Payer() ? order.Payer()->Id : ""), userId_(order.UserID) {}

runtime::Json PostWeChatOrderStatus::Parameters() const {
    runtime::Json body = runtime::Json::object();
    body["order_id"] = orderId_;
    body["wx_code"] = Code;
    body["user_id"] = UserOrZero(userId_);
    return body;
}

AlipayApiSystemInfo::AlipayApiSystemInfo(const std::string& alipaySysInfo) {
    auto parsed = runtime::ParseJson(alipaySysInfo);
    if (!parsed || !parsed->is_object()) {
        IAPLogManager::Manager()->Error(runtime::Format("解析支付宝小程序系统信息失败 - {0}", alipaySysInfo));
        // info_ remains the empty object it starts as, so Platform() returns empty text.
        return;
    }
    info_ = std::move(*parsed);
}

std::string AlipayApiSystemInfo::Platform() const { return runtime::GetString(info_, "platform").value_or(""); }

AlipayPaymentResult::AlipayPaymentResult(const std::string& result) {
    auto parsed = runtime::ParseJson(result);
    if (!parsed || !parsed->is_object()) {
        IAPLogManager::Manager()->Error(runtime::Format("解析支付宝小程序支付结果失败 - {0}", result));
        // Both codes remain -1, so the result counts as neither success nor cancelled.
        return;
    }
    // {"resultCode": 6001} gives ResultCode 6001, ErrorCode -1 and an empty message: cancelled,
    // not successful.
    ResultCode = runtime::GetInt64(*parsed, "resultCode").value_or(-1);
    ErrorCode = runtime::GetInt64(*parsed, "errorCode").value_or(-1);
    ErrorMessage = runtime::GetString(*parsed, "errorMessage").value_or("");
}

}  // namespace zantrel
