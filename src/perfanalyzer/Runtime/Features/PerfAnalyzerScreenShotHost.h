#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Behaviour.h"
#include "Routine.h"

namespace engine {
class RenderTexture;
}

namespace zantrel::perfanalyzer {

// Takes the screen at the end of a frame into a temporary render texture and reads it back
// asynchronously (RGBA, bottom row first). One capture at a time. Lives on its own object that
// survives scene loads. Main thread only.
class PerfAnalyzerScreenShotHost final : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "[PerfAnalyzer]ScreenShot";

    using Success =
        std::function<void(std::span<const std::uint8_t> pixels, const std::shared_ptr<engine::RenderTexture>& rt)>;
    using Error = std::function<void()>;

    // Nothing while a capture is pending; else the capture starts at the end of this frame.
    void StartCapture(Success success, Error error);
    bool pending() const { return static_cast<bool>(screenshotCapturedSuccess_); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Capture();
    void OnCompleteReadBack(bool failed, std::span<const std::uint8_t> pixels);
    void ReleaseTexture();

    Success screenshotCapturedSuccess_;
    Error screenshotCapturedError_;
    std::shared_ptr<engine::RenderTexture> rt_;
};

}  // namespace zantrel::perfanalyzer
