#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UI/TextureFormat.h"

namespace engine {

// The state of one asynchronous read-back (AsyncGPUReadback::Request): not done until its
// completion runs in a later frame; then either hasError() or the pixel data (bottom row first,
// 3 or 4 bytes a pixel by the requested format). Copies share the one request. Main thread only.
class AsyncGPUReadbackRequest {
public:
    AsyncGPUReadbackRequest();

    bool done() const { return state_->done; }
    bool hasError() const { return state_->error; }
    int width() const { return state_->width; }
    int height() const { return state_->height; }
    int depth() const { return 1; }
    int layerCount() const { return 1; }
    TextureFormat format() const { return state_->format; }
    // Empty unless done without an error.
    const std::vector<std::uint8_t>& GetData() const { return state_->data; }

private:
    friend class AsyncGPUReadback;
    struct State {
        bool done = false;
        bool error = false;
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::RGBA32;
        std::vector<std::uint8_t> data;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
