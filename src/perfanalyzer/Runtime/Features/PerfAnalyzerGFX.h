#pragma once

#include <cstdint>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// The engine's render counters of the closing frame of each period (set-pass calls, draw
// calls and batches capped at 60000; vertices and triangles in thousands, rounded up), their
// report maxima and averages, and the screen size (read again every 30 s). Main thread.
class PerfAnalyzerGFX final : public AbsPerfAnalyzerFeature {
public:
    static constexpr std::int64_t kMaxCount = 60000;

    static bool IsInit();
    static std::uint16_t frameSetPassCall();
    static std::uint16_t frameDrawCall();
    static std::uint16_t frameBatches();
    static std::int32_t frameVertices();
    static std::int32_t frameTriangles();
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenWidth(int value);
    static void SetScreenHeight(int value);
    static std::uint16_t MaxSetPassCall();
    static std::uint16_t MaxDrawCall();
    static std::uint16_t MaxBatches();
    static std::int32_t MaxVertices();
    static std::int32_t MaxTriangles();
    static std::uint16_t AvgSetPassCall();
    static std::uint16_t AvgDrawCall();
    static std::uint16_t AvgBatches();
    static std::int32_t AvgVertices();
    static std::int32_t AvgTriangles();
    // ceiling(sum / frameIndex); 0 when the sum is not positive or no period is closed.
    static double FrameCheck(double sum);

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void UpdateScreenSize();
    double prevCheckTime_ = 0.0;
};

}  // namespace zantrel::perfanalyzer
