#pragma once

#include "Scripts/Asset/Debugger/DebugReport.h"
#include "Scripts/Asset/Debugger/DebuggerDefine.h"

#include <cstdint>
#include <vector>

namespace zantrel {

// The editor tool's record of a series of reports.
struct DebugReportCollection {
    uint32_t debuggerVersion = DebuggerDefine::DebuggerVersion;
    std::vector<DebugReport> reports;
};

}  // namespace zantrel
