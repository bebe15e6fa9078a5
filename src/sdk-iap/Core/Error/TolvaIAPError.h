#pragma once

#include "Network/ServiceError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zantrel {

// The only error the payment module hands to callers. Equal when the codes are equal.
class TolvaIAPError final : public ServiceError {
public:
    TolvaIAPError(std::int32_t code, std::string message) : ServiceError(code, std::move(message)) {}
    // Copies code, message and trace id.
    explicit TolvaIAPError(const ServiceError& error) : ServiceError(error) {}

    bool Equals(const TolvaIAPError* other) const { return other && other->Code() == Code(); }

    static TolvaIAPError NotLogin() { return {-2001, "当前未登录账号"}; }
    static TolvaIAPError ProductDataInvalid() { return {-2002, "商品数据错误，请检查商品编号与商品价格是否正确"}; }
    static TolvaIAPError Cancelled() { return {-2003, "订单已被取消"}; }
    static TolvaIAPError NoAnyPayment() { return {-2004, "无任何服务可供支付"}; }
    static TolvaIAPError LineOfLimit() { return {-2005, "支付额度限制"}; }
    static TolvaIAPError NetworkConnectFailed() { return {-2100, "网络连接失败"}; }
    static TolvaIAPError PackageNameInvalid() {
        return {31000, "当前应用包名配置不正确，请检查后台与本地配置是否一致"};
    }
    // The core's time-out, for a pay library that does not answer in time.
    static TolvaIAPError TimedOut() { return {-1001, "支付请求超时"}; }
};

// Two absent errors are equal; an absent one differs from a present one.
inline bool operator==(const std::optional<TolvaIAPError>& a, const std::optional<TolvaIAPError>& b) {
    if (!a || !b) return !a && !b;
    return a->Code() == b->Code();
}

struct WarpperServiceError {
    static TolvaIAPError ToIAPError(const ServiceError& error) { return TolvaIAPError(error); }
};

}  // namespace zantrel
