#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Color32.h"
#include "UI/TextureFormat.h"

namespace engine {

// The state of one asynchronous read-back (AsyncGPUReadback::Request): not done until its
// completion runs in a later frame; then either hasError() or the pixel data (bottom row first,
// 3 or 4 bytes a pixel by the requested format). Copies share the one request. RGBA data is the
// texture's own pixels, shared with it until either is written (see RenderTexture); RGB data is
// converted at the request. Main thread only.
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
    // Empty unless done without an error; valid while this request (or a copy) lives.
    std::span<const std::uint8_t> GetData() const {
        if (state_->shared) {
            static_assert(sizeof(Color32) == 4 && alignof(Color32) == 1, "Color32 is four packed bytes");
            return {reinterpret_cast<const std::uint8_t*>(state_->shared->data()), state_->shared->size() * 4};
        }
        return state_->data;
    }

private:
    friend class AsyncGPUReadback;
    struct State {
        bool done = false;
        bool error = false;
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::RGBA32;
        std::vector<std::uint8_t> data;                      // converted pixels
        std::shared_ptr<const std::vector<Color32>> shared;  // or the texture's own
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
