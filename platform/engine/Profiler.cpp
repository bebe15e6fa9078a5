#include "Profiler.h"

#include "HeapStats.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace engine {

namespace {

// Field `index` of /proc/self/statm (0: size, 1: resident), in bytes.
std::int64_t Statm(int index) {
    std::ifstream in("/proc/self/statm");
    std::int64_t value = 0;
    for (int i = 0; i <= index; ++i) {
        if (!(in >> value)) return 0;
    }
    long page = sysconf(_SC_PAGESIZE);
    return value * (page > 0 ? page : 4096);
}

std::atomic<int>& Collections() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

void Profiler::Collect() {
    malloc_trim(0);
    Collections().fetch_add(1);
}

int Profiler::CollectionCount(int generation) { return generation < 0 ? 0 : Collections().load(); }

std::int64_t Profiler::GetTotalAllocatedMemoryLong() { return Statm(1); }
std::int64_t Profiler::GetTotalReservedMemoryLong() { return Statm(0); }

std::int64_t Profiler::GetMonoUsedSizeLong() { return runtime::HeapUsedBytes(); }

std::int64_t Profiler::GetMonoHeapSizeLong() { return runtime::HeapSizeBytes(); }

}  // namespace engine
