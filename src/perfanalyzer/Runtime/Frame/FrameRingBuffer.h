#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// The eight finished records waiting for the logic step, oldest read first. Add runs on the
// main thread, Read on the logic thread or the main thread; both take the ring's lock, so a
// read and an add never meet half-done. With eight records waiting, Add first runs the read
// itself, so no record is overwritten before it is read.
class FrameRingBuffer {
public:
    static constexpr int kSize = 8;
    // Fills and hands on one record; may throw (logged once per record, the read goes on).
    using Process = std::function<void(FrameData&)>;
    // Takes a record back once it has been read, or dropped by a reset.
    using Recycle = std::function<void(FrameData)>;

    explicit FrameRingBuffer(Recycle recycle);

    void Add(FrameData record, const Process& process);
    // Every waiting record in order, then all of them recycled in that order.
    void Read(const Process& process);
    // Indices back to 0; records not yet read are recycled.
    void Reset();

    int AddIndex() const;
    int ReadIndex() const;
    int Waiting() const;

private:
    void ReadLocked(const Process& process);

    Recycle recycle_;
    mutable std::mutex lock_;
    std::array<FrameData, kSize> frameList_;
    std::int32_t addIndex_ = 0;
    std::int32_t readIndex_ = 0;
    std::vector<FrameData> poolFrameList_;
};

}  // namespace zantrel::perfanalyzer
