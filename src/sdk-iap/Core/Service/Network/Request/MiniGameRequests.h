/*
 * Declares the pay-server requests for creating, querying and cancelling orders on the mini-game
 * platforms, and the readers of Alipay's system information and payment result. A request gets its
 * order or ids at construction, and Parameters() turns them into the body when it is called.
 * Requests with a public Code expect it to be assigned between those two steps. Method, app id and
 * signature come from IAPRequest, so a class here adds its path, its body and its response type.
 */
#pragma once

#include "Json.h"
#include "Model/IAPCreateOrderRespone.h"
#include "Service/Network/Request/IAPRequest.h"

#include <memory>
#include <string>

namespace zantrel {

// Pay-server requests of the mini-game and other platforms. Nothing on this platform sends
// them; they complete the pay-server interface.

class PostAlipayCreateOrder final : public IAPRequest<> {
public:
    // The order must not be null: Parameters() dereferences it without a check. The platform text
    // is sent as "system".
    PostAlipayCreateOrder(std::string platform, std::shared_ptr<const IAPOrder> order)
        : platform_(std::move(platform)), order_(std::move(order)) {}
    std::string Path() const override { return "/pay/create_order_ali_mini_game"; }
    runtime::Json Parameters() const override;
    // Set it before the body is built; left alone, an empty "code" is sent.
    std::string Code;

private:
    std::string platform_;
    // Shared and read when the body is built, so a change made to the order before then shows up
    // in the request.
    std::shared_ptr<const IAPOrder> order_;
};

class PostAlipayOrderStatusRequest final : public IAPRequest<IAPOrderStatusRespone> {
public:
    explicit PostAlipayOrderStatusRequest(std::shared_ptr<const IAPOrder> order) : order_(std::move(order)) {}
    std::string Path() const override { return "/pay/order_status"; }
    runtime::Json Parameters() const override;
    // Sent as "wx_code", the same key the WeChat requests use.
    std::string Code;

private:
    std::shared_ptr<const IAPOrder> order_;
};

// Its response is taken as plain JSON, not as one of the order response types.
class PostCancelOrder final : public IAPRequest<runtime::Json> {
public:
    explicit PostCancelOrder(std::shared_ptr<const IAPOrder> order) : order_(std::move(order)) {}
    std::string Path() const override { return "/pay/cancel_order"; }
    // The order's ID goes under "id" here, while the status requests send it as "order_id".
    runtime::Json Parameters() const override { return runtime::Json{{"id", order_->ID}}; }

private:
    std::shared_ptr<const IAPOrder> order_;
};

class PostTikTokCreateOrder final : public IAPRequest<> {
public:
    // Unlike the Alipay and WeChat create requests, this one has no Code to fill in.
    PostTikTokCreateOrder(std::string platform, std::shared_ptr<const IAPOrder> order)
        : platform_(std::move(platform)), order_(std::move(order)) {}
    std::string Path() const override { return "/pay/create_order_tiktok"; }
    runtime::Json Parameters() const override;

private:
    std::string platform_;
    std::shared_ptr<const IAPOrder> order_;
};

// The payer id is kept but not sent.
class PostTikTokOrderStatusRequest final : public IAPRequest<IAPOrderStatusRespone> {
public:
    explicit PostTikTokOrderStatusRequest(const IAPOrder& order);
    // For a caller that has the ids but no order object.
    PostTikTokOrderStatusRequest(std::string orderId, std::string payerId, std::string userId)
        : orderId_(std::move(orderId)), payerId_(std::move(payerId)), userId_(std::move(userId)) {}
    std::string Path() const override { return "/pay/order_status"; }
    runtime::Json Parameters() const override;
    const std::string& PayerId() const { return payerId_; }

private:
    std::string orderId_, payerId_, userId_;
};

class PostWeChatCreateOrder final : public IAPRequest<> {
public:
    // The platform text is sent as "wx_system" here, not as "system".
    PostWeChatCreateOrder(std::string platform, std::shared_ptr<const IAPOrder> order)
        : platform_(std::move(platform)), order_(std::move(order)) {}
    std::string Path() const override { return "/pay/create_order_wechat_jsapi"; }
    runtime::Json Parameters() const override;
    std::string Code;

private:
    std::string platform_;
    std::shared_ptr<const IAPOrder> order_;
};

// The payer id is kept but not sent.
class PostWeChatOrderStatus final : public IAPRequest<IAPOrderStatusRespone> {
public:
    explicit PostWeChatOrderStatus(const IAPOrder& order);
    PostWeChatOrderStatus(std::string orderId, std::string payerId, std::string userId)
        : orderId_(std::move(orderId)), payerId_(std::move(payerId)), userId_(std::move(userId)) {}
    std::string Path() const override { return "/pay/order_status"; }
    runtime::Json Parameters() const override;
    const std::string& PayerId() const { return payerId_; }
    // Belongs to the request, not the order: neither constructor fills it, so it is empty until
    // assigned.
    std::string Code;

private:
    std::string orderId_, payerId_, userId_;
};

// The Alipay mini-game platform's system information: "platform" as text, or empty.
class AlipayApiSystemInfo final {
public:
    explicit AlipayApiSystemInfo(const std::string& alipaySysInfo);
    std::string Platform() const;

private:
    runtime::Json info_ = runtime::Json::object();
};

// The Alipay mini-game platform's payment result: "resultCode" and "errorCode" (-1 when absent),
// "errorMessage" (empty when absent); success for 9000, cancelled for 6001.
class AlipayPaymentResult final {
public:
    explicit AlipayPaymentResult(const std::string& result);
    std::int64_t ResultCode = -1;
    std::int64_t ErrorCode = -1;
    std::string ErrorMessage;
    // Judged by ResultCode alone; ErrorCode plays no part. For a code such as -1, both this and
    // IsCanceled() are false.
    bool IsSuccess() const { return ResultCode == 9000; }
    bool IsCanceled() const { return ResultCode == 6001; }
};

}  // namespace zantrel
