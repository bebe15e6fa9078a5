#pragma once

#include "Json.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// A frame record as JSON, with the record's own field and sub-record names and its stored
// units; the marker times grouped as the record groups them. Thread-safe.
class FrameDataJson {
public:
    static runtime::Json ToJson(const FrameData& record);
};

}  // namespace zantrel::perfanalyzer
