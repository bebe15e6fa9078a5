#pragma once

#include <cstdint>

namespace runtime {

// The process heap as its allocator sees it, in bytes: what is handed out (in use) and what the
// allocator holds from the system (in use plus free blocks kept for reuse). Under a sanitizer the
// sanitizer's own allocator serves every allocation, so its figures are read instead of the C
// library's, which would then be zero.
std::int64_t HeapUsedBytes();
std::int64_t HeapSizeBytes();

}  // namespace runtime
