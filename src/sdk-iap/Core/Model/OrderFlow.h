#pragma once

#include <cstdint>
#include <string>

namespace zantrel {

// The stages a purchase announces to the observers.
enum class OrderFlow : std::int32_t { Create = 1, Paying = 2, Completed = 3, Failed = 4 };

std::string to_string(OrderFlow flow);

}  // namespace zantrel
