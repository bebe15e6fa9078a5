#include "SceneRevision.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<std::uint64_t> gRevision{0};

}  // namespace

std::uint64_t SceneRevision::Current() { return gRevision.load(std::memory_order_relaxed); }

// One writer (the main thread): a plain load and store keeps the bump cheap.
void SceneRevision::Bump() {
    gRevision.store(gRevision.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace engine
