#pragma once

#include "Service/Network/Request/IAPRequest.h"

#include <memory>

namespace zantrel {

// "/pay/create_order": creates the order of a purchase. Sent with the bearer token: the pay
// server matches "user_id" to it.
class PostCreateTolvaOrder : public IAPRequest<> {
public:
    explicit PostCreateTolvaOrder(std::shared_ptr<const IAPOrder> order) : order_(std::move(order)) {}
    std::string Path() const override { return "/pay/create_order"; }
    bool DeviceInfo() const override { return true; }
    bool HasToken() const override { return true; }
    runtime::Json Parameters() const override;

protected:
    std::shared_ptr<const IAPOrder> order_;
};

// "/pay/create_order_sandbox": the same body for the sandbox.
class PostCreateSandboxOrder final : public PostCreateTolvaOrder {
public:
    using PostCreateTolvaOrder::PostCreateTolvaOrder;
    std::string Path() const override { return "/pay/create_order_sandbox"; }
};

}  // namespace zantrel
