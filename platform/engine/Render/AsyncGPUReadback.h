#pragma once

#include <functional>
#include <memory>

#include "Render/AsyncGPUReadbackRequest.h"
#include "UI/TextureFormat.h"

namespace engine {

class RenderTexture;

// Reads a render texture's pixels without stalling the frame. The pixels are taken when the
// request is made; the request completes in a later frame, its callback running from the
// main-thread queue (MainThread::Post), never inside Request. A request for no texture, a
// released one or a mip level other than 0 completes with hasError(). Main thread only.
class AsyncGPUReadback {
public:
    AsyncGPUReadback() = delete;

    using Callback = std::function<void(AsyncGPUReadbackRequest&)>;
    static AsyncGPUReadbackRequest Request(const std::shared_ptr<RenderTexture>& texture, int mipIndex,
                                           TextureFormat format, Callback callback);

    // For tests: the next `count` requests complete with hasError().
    static void InjectFailures(int count);
    // Requests made and not yet completed.
    static int pendingCount();
};

}  // namespace engine
