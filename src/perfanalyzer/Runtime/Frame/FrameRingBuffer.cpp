/*
 * Queues finished records in a fixed ring and hands them on in order under one mutex. Both indices
 * count upwards and are masked to find a slot, so their difference is the number waiting. A read
 * processes the whole batch before it recycles any of it.
 */
#include "Runtime/Frame/FrameRingBuffer.h"

#include <exception>
#include <string>
#include <utility>

#include "Debug.h"

namespace zantrel::perfanalyzer {
namespace {

std::string What(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

FrameRingBuffer::FrameRingBuffer(Recycle recycle) : recycle_(std::move(recycle)) { poolFrameList_.reserve(kSize); }

void FrameRingBuffer::Add(FrameData record, const Process& process) {
    std::lock_guard lock(lock_);
    // With addIndex_ 8 and readIndex_ 0 the ring is full, so the adding thread processes all eight
    // before record 8 takes slot 0.
    if (addIndex_ - readIndex_ >= kSize) ReadLocked(process);
    // The mask needs kSize to be a power of two: index 9 & 7 gives slot 1.
    frameList_[static_cast<std::size_t>(addIndex_ & (kSize - 1))] = std::move(record);
    ++addIndex_;
}

void FrameRingBuffer::Read(const Process& process) {
    std::lock_guard lock(lock_);
    ReadLocked(process);
}

// process and recycle_ run with the lock held; calling back into this ring from either would
// deadlock.
void FrameRingBuffer::ReadLocked(const Process& process) {
    poolFrameList_.clear();
    while (readIndex_ < addIndex_) {
        FrameData& record = frameList_[static_cast<std::size_t>(readIndex_ & (kSize - 1))];
        // Advanced before processing, so a record that throws is not read again.
        ++readIndex_;
        try {
            if (process) process(record);
        } catch (...) {
            engine::Debug::LogError("[PerfAnalyzer] frame " + std::to_string(record.frameId) +
                                    " could not be handed on: " + What(std::current_exception()));
        }
        poolFrameList_.push_back(std::move(record));
    }
    for (auto& record : poolFrameList_) {
        if (recycle_) recycle_(std::move(record));
    }
    poolFrameList_.clear();
}

void FrameRingBuffer::Reset() {
    std::lock_guard lock(lock_);
    while (readIndex_ < addIndex_) {
        FrameData& record = frameList_[static_cast<std::size_t>(readIndex_ & (kSize - 1))];
        ++readIndex_;
        if (recycle_) recycle_(std::move(record));
    }
    addIndex_ = 0;
    readIndex_ = 0;
}

int FrameRingBuffer::AddIndex() const {
    std::lock_guard lock(lock_);
    return addIndex_;
}

int FrameRingBuffer::ReadIndex() const {
    std::lock_guard lock(lock_);
    return readIndex_;
}

int FrameRingBuffer::Waiting() const {
    std::lock_guard lock(lock_);
    return addIndex_ - readIndex_;
}

}  // namespace zantrel::perfanalyzer
