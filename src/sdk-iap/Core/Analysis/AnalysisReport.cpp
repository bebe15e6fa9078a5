#include "Analysis/AnalysisReport.h"

#include "Analysis/InnerAnalysisReporter.h"

#include <mutex>

namespace zantrel {

namespace {

struct Holder {
    std::mutex mutex;
    AnalysisReport::Reporter reporter;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

runtime::Json StartProperties(const IAPOrder& order) {
    runtime::Json properties = runtime::Json::object();
    const auto& product = order.Product();
    const std::int64_t price = product ? product->Price() : 0;
    properties["#product_id"] = product ? product->Id() : "";
    properties["product_name"] = product ? product->Name() : "";
    properties["#unit_price"] = price;
    properties["#quantity"] = order.Quantity();
    properties["#amount"] = price * order.Quantity();
    properties["#currency"] = product ? product->CurrencyCode() : "";
    return properties;
}

runtime::Json OrderProperties(const IAPOrder& order) {
    runtime::Json properties = StartProperties(order);
    properties["#order_id"] = order.ID;
    properties["#method"] = AnalysisReport::GetPaymentMethodName(order.Payment());
    return properties;
}

}  // namespace

void AnalysisReport::SetReporter(Reporter reporter) {
    auto& holder = TheHolder();
    std::lock_guard lock(holder.mutex);
    holder.reporter = std::move(reporter);
}

void AnalysisReport::Send(const std::string& eventName, const runtime::Json& properties) {
    Reporter reporter;
    {
        auto& holder = TheHolder();
        std::lock_guard lock(holder.mutex);
        reporter = holder.reporter;
    }
    if (reporter)
        reporter(eventName, properties);
    else
        InnerAnalysisReporter::Report(eventName, properties);
}

void AnalysisReport::ChargeStart(const IAPOrder& order) { Send("charge_start", StartProperties(order)); }

void AnalysisReport::ChargeOrder(const IAPOrder& order) { Send("charge_order", OrderProperties(order)); }

void AnalysisReport::ChargeComplete(const IAPOrder& order, const TolvaIAPError* error) {
    runtime::Json properties = OrderProperties(order);
    if (error) {
        properties["order_status"] = error->Code() == TolvaIAPError::Cancelled().Code() ? 3 : 2;
        properties["return_code"] = error->Code();
        properties["return_message"] = error->Message();
    } else {
        if (order.Status == OrderStatus::Waiting || order.Status == OrderStatus::Success)
            properties["order_status"] = 1;
        else if (order.Status == OrderStatus::Failure)
            properties["order_status"] = 2;
        properties["return_code"] = 200;
        properties["return_message"] = "支付成功";
    }
    Send("charge_complete", properties);
}

void AnalysisReport::PageShow(const std::string& pageName) {
    Send("page_show", runtime::Json{{"curr_page", pageName}});
}

std::string AnalysisReport::GetPaymentMethodName(PaymentType paymentType) {
    switch (paymentType) {
        case PaymentType::AppleInAppPurchase:
            return "苹果内购";
        case PaymentType::GooglePay:
            return "谷歌支付";
        case PaymentType::AliPay:
            return "支付宝";
        case PaymentType::WeChatPay:
            return "微信支付";
        default:
            return "";
    }
}

}  // namespace zantrel
