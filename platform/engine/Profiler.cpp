#include "Profiler.h"

#include "HeapStats.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace engine {

namespace {

// Field `index` of /proc/self/statm (0: size, 1: resident), in bytes. One read of the short
// file into the stack (the analyzer asks twice a second: no stream set up each time).
std::int64_t Statm(int index) {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[256];
    ssize_t n = 0;
    do {
        n = ::read(fd, text, sizeof text - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return 0;
    const char* at = text;
    const char* const end = text + n;
    std::int64_t value = 0;
    for (int i = 0; i <= index; ++i) {
        while (at < end && (*at == ' ' || *at == '\n')) ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return 0;
        at = next;
    }
    static const long page = sysconf(_SC_PAGESIZE);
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
