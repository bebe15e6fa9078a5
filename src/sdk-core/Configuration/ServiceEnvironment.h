#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel {

enum class ServiceEnvironment : std::int32_t {
    Release = 0,
    Internal = 1,
    Invitation = 2,
    Preview = 3,
    DevelopLocal = -99
};

std::string_view to_string(ServiceEnvironment environment);

}  // namespace zantrel
