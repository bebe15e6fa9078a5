#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel::tolvadb {

// Crosses to the platform as its integer value.
enum class TolvaDBReportType : int32_t { Now = 1, Delay = 2 };

constexpr std::string_view to_string(TolvaDBReportType value) {
    switch (value) {
        case TolvaDBReportType::Now:
            return "Now";
        case TolvaDBReportType::Delay:
            return "Delay";
    }
    return "Unknown";
}

}  // namespace zantrel::tolvadb
