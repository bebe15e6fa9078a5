/*
 * Defines the payment methods a purchase can offer, each a stateless object that gives its id,
 * display name and PaymentType. Configuration entries are matched to options by Id(), while the
 * selection page tells them apart by their class.
 */
#pragma once

#include "Model/PaymentType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// A payment method the purchase may use; Id is the server configuration's "category".
class IPaymentOption {
public:
    virtual ~IPaymentOption() = default;
    // Must stay distinct for each option and in step with the literal ids in
    // PaymentOptions::FilterForAndroid: renumbering one class alone would make the filter drop the
    // wrong method.
    virtual std::int32_t Id() const = 0;
    virtual std::string Name() const = 0;
    // The app's own enum value, separate from the number in Id().
    virtual PaymentType Type() const = 0;
};

using PaymentOptionList = std::vector<std::shared_ptr<IPaymentOption>>;

class AppleIAPmentOption final : public IPaymentOption {
public:
    std::int32_t Id() const override { return 1; }
    std::string Name() const override { return "苹果内购支付"; }
    PaymentType Type() const override { return PaymentType::AppleInAppPurchase; }
};

class GooglePaymentOption final : public IPaymentOption {
public:
    std::int32_t Id() const override { return 2; }
    std::string Name() const override { return "谷歌支付"; }
    PaymentType Type() const override { return PaymentType::GooglePay; }
};

class AliPaymentOption final : public IPaymentOption {
public:
    std::int32_t Id() const override { return 3; }
    std::string Name() const override { return "支付宝支付"; }
    PaymentType Type() const override { return PaymentType::AliPay; }
};

class WeChatPaymentOption final : public IPaymentOption {
public:
    std::int32_t Id() const override { return 4; }
    std::string Name() const override { return "微信支付"; }
    PaymentType Type() const override { return PaymentType::WeChatPay; }
};

}  // namespace zantrel
