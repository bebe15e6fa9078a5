/*
 * Reads two heap totals from the active allocator, chosen at compile time between the sanitizer
 * runtime and the C library's mallinfo2. Each call takes a fresh reading, so two results may
 * describe different moments.
 */
#include "HeapStats.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZT_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef ZT_SANITIZER_ALLOCATOR
// The sanitizer runtimes' allocator statistics (their common allocator interface).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_heap_size();
#else
#include <malloc.h>
#endif

namespace runtime {

std::int64_t HeapUsedBytes() {
#ifdef ZT_SANITIZER_ALLOCATOR
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both are
    // added.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

std::int64_t HeapSizeBytes() {
#ifdef ZT_SANITIZER_ALLOCATOR
    return static_cast<std::int64_t>(__sanitizer_get_heap_size());
#else
    const struct mallinfo2 info = mallinfo2();
    // arena also covers free blocks.
    return static_cast<std::int64_t>(info.arena + info.hblkhd);
#endif
}

}  // namespace runtime
