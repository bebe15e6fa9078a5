#pragma once

#include <cstddef>
#include <memory>

#include "Runtime/Utils/ByteBuffer.h"

namespace zantrel::perfanalyzer {

// Spare 512-byte buffers for frame records, written every period on the logic thread or the
// main thread. Disposing an allocated buffer returns it; a returned buffer keeps the capacity
// it grew to. A balance (handed out minus returned) outside -10..100 logs
// "ByteBufferPool error", empties the pool and restarts the count at 0.
// Thread-safe.
class ByteBufferPool {
public:
    static constexpr int kBufferCapacity = 512;

    static std::shared_ptr<ByteBuffer> Allocate();
    // A null buffer is ignored.
    static void Recycle(std::shared_ptr<ByteBuffer> buffer);

    // Buffers handed out minus buffers returned since the last reset.
    static int Balance();
    static std::size_t SpareCount();
    // Drops the spare buffers and restarts the balance (a report restart, tests).
    static void Clear();
};

}  // namespace zantrel::perfanalyzer
