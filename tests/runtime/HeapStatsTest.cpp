#include "HeapStats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A block held by the test shows in both figures, and comes off what is in use once freed, whichever
// allocator serves the build (the C library's, or a sanitizer's).
TEST(HeapStatsTest, AHeldBlockCountsWhileItIsHeld) {
    constexpr std::int64_t kBlock = 8 << 20;
    const std::int64_t usedBefore = runtime::HeapUsedBytes();
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), 1, kBlock);
    // The block escapes, so no optimiser can drop the allocation with its unused contents.
    asm volatile("" : : "g"(block.get()) : "memory");
    const std::int64_t usedHeld = runtime::HeapUsedBytes();
    EXPECT_GE(usedHeld - usedBefore, kBlock);
    EXPECT_GE(runtime::HeapSizeBytes(), usedHeld);
    block.reset();
    EXPECT_LE(runtime::HeapUsedBytes(), usedHeld - kBlock / 2);
}

}  // namespace
