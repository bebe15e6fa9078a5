#pragma once

#include <cstdint>

namespace engine {

// Memory figures of the process for the performance analyzer. Any thread.
class Profiler {
public:
    // Resident set size (/proc/self/statm), bytes.
    static std::int64_t GetTotalAllocatedMemoryLong();
    // Virtual size (/proc/self/statm), bytes.
    static std::int64_t GetTotalReservedMemoryLong();
    // Heap bytes in use (allocator statistics); stands in for the managed heap figures.
    static std::int64_t GetMonoUsedSizeLong();
    static std::int64_t GetMonoHeapSizeLong();
    static std::int64_t usedHeapSizeLong() { return GetTotalAllocatedMemoryLong(); }
    // Graphics memory; always 0 in this headless runtime.
    static std::int64_t GetAllocatedMemoryForGraphicsDriver() { return 0; }

    // The managed runtime's figures, as native memory stands in for them: a full collection
    // hands the allocator's free memory back to the system and counts one collection of every
    // generation; the managed total is the allocator's in-use bytes.
    static void Collect();
    static int CollectionCount(int generation = 0);
    static std::int64_t GetTotalMemory() { return GetMonoUsedSizeLong(); }
};

}  // namespace engine
