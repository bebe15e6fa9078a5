#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel::tolvadb {

// Crosses to the platform as its integer value.
enum class TolvaDBReportStatus : int32_t { Default = 1, StopCollect = 2, OnlyCollect = 3 };

constexpr std::string_view to_string(TolvaDBReportStatus value) {
    switch (value) {
        case TolvaDBReportStatus::Default:
            return "Default";
        case TolvaDBReportStatus::StopCollect:
            return "StopCollect";
        case TolvaDBReportStatus::OnlyCollect:
            return "OnlyCollect";
    }
    return "Unknown";
}

}  // namespace zantrel::tolvadb
