#include "Render/AsyncGPUReadback.h"

#include <utility>

#include "Debug.h"
#include "MainThread.h"
#include "Render/RenderTexture.h"
#include "Time.h"

namespace engine {

namespace {

struct Shared {
    int failures = 0;
    int pending = 0;
};

Shared& G() {
    static Shared shared;
    return shared;
}

// Runs the completion once the frame that made the request is over.
void Complete(int requestFrame, AsyncGPUReadbackRequest request, std::shared_ptr<AsyncGPUReadback::Callback> callback,
              std::function<void(AsyncGPUReadbackRequest&)> finish) {
    if (Time::frameCount() <= requestFrame) {
        MainThread::Post([=] { Complete(requestFrame, request, callback, finish); });
        return;
    }
    finish(request);
    --G().pending;
    if (callback && *callback) (*callback)(request);
}

}  // namespace

AsyncGPUReadbackRequest AsyncGPUReadback::Request(const std::shared_ptr<RenderTexture>& texture, int mipIndex,
                                                  TextureFormat format, Callback callback) {
    AsyncGPUReadbackRequest request;
    auto state = request.state_;
    bool error = !texture || !texture->IsCreated() || mipIndex != 0;
    if (!error && G().failures > 0) {
        --G().failures;
        error = true;
    }
    std::vector<std::uint8_t> data;
    std::shared_ptr<const std::vector<Color32>> shared;
    int width = 0, height = 0;
    if (!error) {
        width = texture->width();
        height = texture->height();
        if (format == TextureFormat::RGBA32) {
            shared = texture->SharePixels();  // the texture's own layout: no conversion, no copy
        } else {
            const int bpp = BytesPerPixel(format);
            data.resize(std::as_const(*texture).pixels().size() * static_cast<std::size_t>(bpp));
            std::uint8_t* o = data.data();
            for (const Color32& p : std::as_const(*texture).pixels()) {
                *o++ = p.r;
                *o++ = p.g;
                *o++ = p.b;
                if (bpp == 4) *o++ = p.a;
            }
        }
    }
    ++G().pending;
    auto cb = std::make_shared<Callback>(std::move(callback));
    auto payload = std::make_shared<std::vector<std::uint8_t>>(std::move(data));
    const int frame = Time::frameCount();
    MainThread::Post([=] {
        Complete(frame, request, cb, [=](AsyncGPUReadbackRequest&) {
            state->done = true;
            state->error = error;
            state->format = format;
            if (!error) {
                state->width = width;
                state->height = height;
                state->data = std::move(*payload);
                state->shared = shared;
            }
        });
    });
    return request;
}

void AsyncGPUReadback::InjectFailures(int count) { G().failures = count > 0 ? count : 0; }

int AsyncGPUReadback::pendingCount() { return G().pending; }

}  // namespace engine
