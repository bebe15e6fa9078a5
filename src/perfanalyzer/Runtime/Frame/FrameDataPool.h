#pragma once

#include <cstddef>

#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// The spare frame records. Thread-safe.
class FrameDataPool {
public:
    // An all-zero record when none is spare.
    static FrameData Get();
    static void Recycle(FrameData record);
    static void Clear();
    static std::size_t Count();
};

// The spare CPU sub-records with their sample lines and event buffers. A new one has room for
// 100 lines. Thread-safe.
class CPUFrameDataPool {
public:
    static PerfAnalyzerProtoData::CpuFrameData Get();
    static void Recycle(PerfAnalyzerProtoData::CpuFrameData data);
    static void Clear();
    static std::size_t Count();
};

// The spare network sub-records; a new one has room for 20 lines each way, and both lists
// are emptied (storage kept) on return. Thread-safe.
class NetworkFrameDataPool {
public:
    static PerfAnalyzerProtoData::NetworkFrameData Get();
    static void Recycle(PerfAnalyzerProtoData::NetworkFrameData data);
    static void Clear();
    static std::size_t Count();
};

}  // namespace zantrel::perfanalyzer
