#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Color32.h"

namespace engine {

// A pixel buffer shared copy-on-write: copies of a CowPixels share one buffer until one of them is
// written through Mutable(), which first gives that one a buffer of its own. A Snapshot() holds
// the buffer read-only and also makes the next writer copy. This is how the screen, render textures
// and read-backs pass a screen's worth of pixels on without copying it. Not thread-safe: one thread.
class CowPixels {
public:
    CowPixels() : pixels_(std::make_shared<std::vector<Color32>>()) {}
    CowPixels(std::size_t count, Color32 fill) : pixels_(std::make_shared<std::vector<Color32>>(count, fill)) {}
    // Another holder of a Snapshot()'s buffer: it is written only after a copy while others hold it.
    explicit CowPixels(std::shared_ptr<const std::vector<Color32>> snapshot)
        : pixels_(std::const_pointer_cast<std::vector<Color32>>(std::move(snapshot))) {}

    const std::vector<Color32>& Get() const { return *pixels_; }
    std::vector<Color32>& Mutable() {
        if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<Color32>>(*pixels_);
        return *pixels_;
    }
    bool Shared() const { return pixels_.use_count() > 1; }
    std::shared_ptr<const std::vector<Color32>> Snapshot() const { return pixels_; }

private:
    std::shared_ptr<std::vector<Color32>> pixels_;
};

}  // namespace engine
