#pragma once

#include "Json.h"
#include "Model/IProductIdentifier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zantrel {

// A product: id, name, description, the price of one unit in minor units (kept as its decimal
// text), a display price and a currency. A provider product is known only by its id; the pay
// library supplies its data at purchase time.
class IAPProduct final : public IProductIdentifier {
public:
    // A negative price is kept as "0"; currency "CNY".
    IAPProduct(std::string id, std::string name, std::int64_t price);

    // A provider product for the id, typed as an identifier.
    static std::shared_ptr<IProductIdentifier> FromProductId(std::string value);
    // Module-internal: the provider product itself.
    static std::shared_ptr<IAPProduct> ProviderProduct(std::string identifier);
    // The JSON form: "id", "name", "price" (a whole number or a text holding one) feed the
    // constructor, then "description", "displayPrice" and "currencyCode" replace the defaults.
    // Throws std::invalid_argument for anything else.
    static IAPProduct FromJson(const runtime::Json& json);
    runtime::Json ToJson() const;

    std::string IdentifierValue() const override { return id_; }
    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }
    void SetDescription(std::string value) { description_ = std::move(value); }
    // The price text read as an integer; 0 when it is not one.
    std::int64_t Price() const;
    // None when the price text is not an integer.
    std::optional<std::int64_t> CheckedPrice() const;
    const std::string& PriceText() const { return price_; }
    void SetPrice(std::int64_t value) { price_ = std::to_string(value); }
    // The display text when set, otherwise "￥" and the price in major units with two decimals.
    std::string DisplayPrice() const;
    void SetDisplayPrice(std::string value) { displayPrice_ = std::move(value); }
    const std::string& CurrencyCode() const { return currencyCode_; }
    bool IsProviderProduct() const { return isProviderProduct_; }

    std::string ImgPath;
    std::string ImgMessagePath;

    std::shared_ptr<IAPProduct> Clone() const { return std::make_shared<IAPProduct>(*this); }

private:
    IAPProduct() = default;

    std::string id_;
    std::string name_;
    std::string description_;
    std::string price_ = "0";
    std::string displayPrice_;
    std::string currencyCode_;
    bool isProviderProduct_ = false;
};

}  // namespace zantrel

// Products read from JSON through nlohmann (lists of the pay library's answers).
namespace nlohmann {
template <>
struct adl_serializer<zantrel::IAPProduct> {
    static zantrel::IAPProduct from_json(const ordered_json& json) { return zantrel::IAPProduct::FromJson(json); }
};
}  // namespace nlohmann
