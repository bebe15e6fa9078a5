/*
 * Keeps three independent pools of spare records, so that buffers grown in one frame serve later
 * ones. Records are handed out by value and come back by move; clearing one pool leaves the other
 * two as they are.
 */
#include "Runtime/Frame/FrameDataPool.h"

#include <utility>

#include "Runtime/Frame/RecordPool.h"

namespace zantrel::perfanalyzer {
namespace {

using Proto = PerfAnalyzerProtoData;

RecordPool<FrameData>& Frames() {
    // Allocated once and never destroyed, so a thread still recycling while the process ends finds
    // a live pool.
    static RecordPool<FrameData>& pool = *new RecordPool<FrameData>;
    return pool;
}
RecordPool<Proto::CpuFrameData>& Cpus() {
    static RecordPool<Proto::CpuFrameData>& pool = *new RecordPool<Proto::CpuFrameData>;
    return pool;
}
RecordPool<Proto::NetworkFrameData>& Networks() {
    static RecordPool<Proto::NetworkFrameData>& pool = *new RecordPool<Proto::NetworkFrameData>;
    return pool;
}

}  // namespace

FrameData FrameDataPool::Get() { return Frames().Get(); }
void FrameDataPool::Recycle(FrameData record) { Frames().Recycle(std::move(record)); }
void FrameDataPool::Clear() { Frames().Clear(); }
std::size_t FrameDataPool::Count() { return Frames().Count(); }

Proto::CpuFrameData CPUFrameDataPool::Get() {
    Proto::CpuFrameData data;
    // A spare record keeps whatever capacity it has; the reserve below is for new ones.
    if (Cpus().TryGet(data)) return data;
    data.samplerFrameList.reserve(100);
    return data;
}

void CPUFrameDataPool::Recycle(Proto::CpuFrameData data) {
    // Only the count is reset; the events buffer itself stays with the record for its next use.
    data.samplerEvents.count = 0;
    Cpus().Recycle(std::move(data));
}

void CPUFrameDataPool::Clear() { Cpus().Clear(); }
std::size_t CPUFrameDataPool::Count() { return Cpus().Count(); }

Proto::NetworkFrameData NetworkFrameDataPool::Get() {
    Proto::NetworkFrameData data;
    if (Networks().TryGet(data)) return data;
    data.inDataList.reserve(20);
    data.outDataList.reserve(20);
    return data;
}

void NetworkFrameDataPool::Recycle(Proto::NetworkFrameData data) {
    data.inDataList.clear();
    data.outDataList.clear();
    Networks().Recycle(std::move(data));
}

void NetworkFrameDataPool::Clear() { Networks().Clear(); }
std::size_t NetworkFrameDataPool::Count() { return Networks().Count(); }

}  // namespace zantrel::perfanalyzer
