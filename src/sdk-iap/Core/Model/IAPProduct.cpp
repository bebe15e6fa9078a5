/*
 * Creates products from values, a bare id or JSON, and derives their numeric and displayed prices.
 * The price is stored as decimal text and parsed again on each request, so the readers must cope
 * with text that is no integer.
 */
#include "Model/IAPProduct.h"

#include "Utils/IAPJson.h"

#include <stdexcept>

namespace zantrel {

IAPProduct::IAPProduct(std::string id, std::string name, std::int64_t price)
    : id_(std::move(id)),
      name_(std::move(name)),
      price_(price < 0 ? "0" : std::to_string(price)),
      currencyCode_("CNY") {}

std::shared_ptr<IProductIdentifier> IAPProduct::FromProductId(std::string value) {
    return ProviderProduct(std::move(value));
}

// The default constructor is private, out of reach of std::make_shared, hence the plain new. The
// price stays "0" and the currency empty.
std::shared_ptr<IAPProduct> IAPProduct::ProviderProduct(std::string identifier) {
    std::shared_ptr<IAPProduct> product(new IAPProduct());
    // Must come before the next statement, which moves identifier away.
    product->name_ = "From_ProductId-" + identifier;
    product->id_ = std::move(identifier);
    product->isProviderProduct_ = true;
    return product;
}

// Going through the constructor means a negative price becomes "0" here too; a missing one also
// counts as 0.
IAPProduct IAPProduct::FromJson(const runtime::Json& json) {
    if (!json.is_object()) throw std::invalid_argument("a product is not a JSON object");
    IAPProduct product(iap_json::Text(json, "id").value_or(""), iap_json::Text(json, "name").value_or(""),
                       iap_json::IntegerOrText(json, "price").value_or(0));
    if (auto v = iap_json::Text(json, "description")) product.description_ = *v;
    if (auto v = iap_json::Text(json, "displayPrice")) product.displayPrice_ = *v;
    if (auto v = iap_json::Text(json, "currencyCode")) product.currencyCode_ = *v;
    return product;
}

runtime::Json IAPProduct::ToJson() const {
    runtime::Json json;
    json["id"] = id_;
    json["name"] = name_;
    json["description"] = description_;
    json["price"] = price_;
    json["displayPrice"] = displayPrice_;
    json["currencyCode"] = currencyCode_;
    return json;
}

std::optional<std::int64_t> IAPProduct::CheckedPrice() const { return iap_json::ParseInteger(price_); }

std::int64_t IAPProduct::Price() const { return CheckedPrice().value_or(0); }

std::string IAPProduct::DisplayPrice() const {
    if (!displayPrice_.empty()) return displayPrice_;
    // From the integer itself: exact for every amount (a float would lose cents).
    const std::int64_t price = Price();
    // Negating in unsigned arithmetic is defined even for the smallest int64 value, where negating
    // the signed price would overflow.
    const std::uint64_t magnitude =
        price < 0 ? 0 - static_cast<std::uint64_t>(price) : static_cast<std::uint64_t>(price);
    std::string cents = std::to_string(magnitude % 100);
    // Pads to two digits: 1205 splits into 12 and "5", giving "￥12.05"; -5 gives "￥-0.05".
    if (cents.size() < 2) cents.insert(0, "0");
    return std::string("￥") + (price < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

}  // namespace zantrel
