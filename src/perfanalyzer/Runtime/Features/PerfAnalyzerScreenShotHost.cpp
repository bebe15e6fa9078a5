/*
 * Captures the finished screen into a temporary render texture, reads it back asynchronously and
 * reports through one of two callbacks. StartCapture stores the callbacks and starts the Capture
 * routine; the read-back ends in OnCompleteReadBack. A stored success callback marks the host as
 * busy, and rt_ holds the texture until it is given back.
 */
#include "Runtime/Features/PerfAnalyzerScreenShotHost.h"

#include <utility>

#include "EndOfFrame.h"
#include "GameObject.h"
#include "Render/AsyncGPUReadback.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenCapture.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Screen.h"

namespace zantrel::perfanalyzer {

void PerfAnalyzerScreenShotHost::Start() { engine::Object::DontDestroyOnLoad(gameObject()); }

// A capture cut off here reports neither success nor error.
void PerfAnalyzerScreenShotHost::OnDestroy() {
    screenshotCapturedSuccess_ = nullptr;
    screenshotCapturedError_ = nullptr;
    ReleaseTexture();
}

void PerfAnalyzerScreenShotHost::StartCapture(Success success, Error error) {
    // A call while busy is dropped, and its callbacks are never called.
    if (screenshotCapturedSuccess_) return;
    screenshotCapturedSuccess_ = std::move(success);
    screenshotCapturedError_ = std::move(error);
    StartRoutine(Capture());
}

void PerfAnalyzerScreenShotHost::ReleaseTexture() {
    if (!rt_) return;
    engine::RenderTexture::ReleaseTemporary(rt_);
    // Emptied at once, so a second call can't give the same texture back twice.
    rt_.reset();
}

engine::Routine PerfAnalyzerScreenShotHost::Capture() {
    co_await engine::EndOfFrame();
    PerfAnalyzerAgent::BeginSample("Perfanalyzer_AsyncCapture");
    ReleaseTexture();
    rt_ = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 0,
                                              engine::RenderTextureFormat::ARGB32);
    engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt_);
    // Held weakly, so a pending read-back doesn't keep a destroyed host in memory.
    const std::weak_ptr<PerfAnalyzerScreenShotHost> self =
        std::static_pointer_cast<PerfAnalyzerScreenShotHost>(shared_from_this());
    engine::AsyncGPUReadback::Request(rt_, 0, engine::TextureFormat::RGBA32,
                                      [self](engine::AsyncGPUReadbackRequest& request) {
                                          auto host = self.lock();
                                          if (!engine::IsAlive(host))
                                              return;  // destroyed: the callbacks are gone with it
                                          host->OnCompleteReadBack(request.hasError(), request.GetData());
                                      });
    PerfAnalyzerAgent::EndSample("Perfanalyzer_AsyncCapture");
}

void PerfAnalyzerScreenShotHost::OnCompleteReadBack(bool failed, std::span<const std::uint8_t> pixels) {
    // Both slots are emptied before the calls, so a callback may start the next capture;
    // StartCapture would refuse it while the success slot is full.
    Success success = std::move(screenshotCapturedSuccess_);
    Error error = std::move(screenshotCapturedError_);
    screenshotCapturedSuccess_ = nullptr;
    screenshotCapturedError_ = nullptr;
    const auto rt = rt_;
    if (failed || !rt || !rt->IsCreated()) {
        if (error) error();
    } else if (success) {
        success(pixels, rt);
    }
    // A capture asked for from the callbacks takes its own texture only at the end of the frame.
    if (rt_ == rt) ReleaseTexture();
}

}  // namespace zantrel::perfanalyzer
