#pragma once

#include <cstdint>
#include <string>

namespace zantrel {

// An order's state as the pay server confirmed it.
enum class OrderStatus : std::int32_t { Waiting = 1, Success = 2, Failure = 3 };

// The member name, or the number for a value without one.
std::string to_string(OrderStatus status);

}  // namespace zantrel
