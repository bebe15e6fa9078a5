#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel::tolvadb {

// Crosses to the platform as its integer value.
enum class TolvaDBMutationType : int32_t { User = 1, Device = 2 };

constexpr std::string_view to_string(TolvaDBMutationType value) {
    switch (value) {
        case TolvaDBMutationType::User:
            return "User";
        case TolvaDBMutationType::Device:
            return "Device";
    }
    return "Unknown";
}

}  // namespace zantrel::tolvadb
