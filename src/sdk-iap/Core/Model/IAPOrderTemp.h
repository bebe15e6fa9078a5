#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zantrel {

// A missed order found by a check: its id and price in minor units.
class IAPOrderTemp final {
public:
    IAPOrderTemp(std::string id, std::int32_t price) : ID(std::move(id)), Price(price) {}
    std::string ID;
    std::int32_t Price = 0;
    std::shared_ptr<IAPOrderTemp> Clone() const { return std::make_shared<IAPOrderTemp>(*this); }
};

}  // namespace zantrel
