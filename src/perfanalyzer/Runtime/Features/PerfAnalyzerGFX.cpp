/*
 * Samples the engine's render counters once per closing frame and keeps the latest values, running
 * sums and maxima in one static struct, which the static getters read. OnUpdate does nothing on
 * other ticks; on a closing one it refreshes the screen size if due, limits or scales the
 * counters, updates the struct and hands the same numbers to PerfAnalyzerFrame. Averages are
 * worked out on request from the sums and the frame index, so both have to cover the same report.
 */
#include "Runtime/Features/PerfAnalyzerGFX.h"

#include <algorithm>
#include <cmath>

#include "ProfilerStats.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Screen.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

using Convert = PerfAnalyzerConvert;

// The frame and screen values survive OnReStart, while the maxima and sums start again from 0
// there. The instance pointer doubles as the initialised flag.
struct GfxStatics {
    PerfAnalyzerGFX* gfx = nullptr;
    std::uint16_t maxSetPassCall = 0, maxDrawCall = 0, maxBatches = 0;
    std::int32_t maxVertices = 0, maxTriangles = 0;
    float countSetPassCall = 0, countDrawCall = 0, countBatches = 0, countVertices = 0, countTriangles = 0;
    std::uint16_t frameSetPassCall = 0, frameDrawCall = 0, frameBatches = 0;
    std::int32_t frameVertices = 0, frameTriangles = 0;
    int screenWidth = 0, screenHeight = 0;
};

GfxStatics& S() {
    static GfxStatics statics;
    return statics;
}

std::uint16_t GetUshortValue(std::int64_t value) {
    // The cap lies below 65535, so the cast cannot wrap: 70000 becomes 60000, and a negative
    // reading becomes 0.
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, PerfAnalyzerGFX::kMaxCount));
}

// A positive count shows as at least 1: a single vertex gives 1, and 12001 give 12.001, rounded up
// to 13.
std::int32_t Thousands(std::int64_t value) { return Convert::ToInt32(std::ceil(static_cast<double>(value) * 0.001)); }

}  // namespace

bool PerfAnalyzerGFX::IsInit() { return S().gfx != nullptr; }
std::uint16_t PerfAnalyzerGFX::frameSetPassCall() { return S().frameSetPassCall; }
std::uint16_t PerfAnalyzerGFX::frameDrawCall() { return S().frameDrawCall; }
std::uint16_t PerfAnalyzerGFX::frameBatches() { return S().frameBatches; }
std::int32_t PerfAnalyzerGFX::frameVertices() { return S().frameVertices; }
std::int32_t PerfAnalyzerGFX::frameTriangles() { return S().frameTriangles; }
int PerfAnalyzerGFX::ScreenWidth() { return S().screenWidth; }
int PerfAnalyzerGFX::ScreenHeight() { return S().screenHeight; }
// Holds until the next screen check in UpdateScreenSize overwrites it.
void PerfAnalyzerGFX::SetScreenWidth(int value) { S().screenWidth = value; }
void PerfAnalyzerGFX::SetScreenHeight(int value) { S().screenHeight = value; }
std::uint16_t PerfAnalyzerGFX::MaxSetPassCall() { return S().maxSetPassCall; }
std::uint16_t PerfAnalyzerGFX::MaxDrawCall() { return S().maxDrawCall; }
std::uint16_t PerfAnalyzerGFX::MaxBatches() { return S().maxBatches; }
std::int32_t PerfAnalyzerGFX::MaxVertices() { return S().maxVertices; }
std::int32_t PerfAnalyzerGFX::MaxTriangles() { return S().maxTriangles; }

double PerfAnalyzerGFX::FrameCheck(double sum) {
    const auto index = PerfAnalyzer::FrameIndex();
    // A sum of 1001 over 10 periods gives 100.1, so 101; the index test also guards the division.
    if (sum <= 0.0 || index == 0) return 0.0;
    return std::ceil(sum / index);
}

std::uint16_t PerfAnalyzerGFX::AvgSetPassCall() { return Convert::ToUInt16(FrameCheck(S().countSetPassCall)); }
std::uint16_t PerfAnalyzerGFX::AvgDrawCall() { return Convert::ToUInt16(FrameCheck(S().countDrawCall)); }
std::uint16_t PerfAnalyzerGFX::AvgBatches() { return Convert::ToUInt16(FrameCheck(S().countBatches)); }
std::int32_t PerfAnalyzerGFX::AvgVertices() { return Convert::ToInt32(FrameCheck(S().countVertices)); }
std::int32_t PerfAnalyzerGFX::AvgTriangles() { return Convert::ToInt32(FrameCheck(S().countTriangles)); }

void PerfAnalyzerGFX::OnInit() {
    S().gfx = this;
    OnReStart();
}

void PerfAnalyzerGFX::OnReStart() {
    // 0 stands for no check yet, so the first closing frame after a restart reads the screen size
    // at once.
    prevCheckTime_ = 0.0;
    auto& s = S();
    s.maxSetPassCall = s.maxDrawCall = s.maxBatches = 0;
    s.maxVertices = s.maxTriangles = 0;
    s.countSetPassCall = s.countDrawCall = s.countBatches = s.countVertices = s.countTriangles = 0;
}

void PerfAnalyzerGFX::OnClear() {
    OnReStart();
    // The pointer is dropped only if it is this instance's, so clearing an older one does not
    // unregister its successor.
    if (S().gfx == this) S().gfx = nullptr;
}

void PerfAnalyzerGFX::UpdateScreenSize() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (prevCheckTime_ != 0.0 && now - prevCheckTime_ < 30.0) return;
    S().screenWidth = engine::Screen::width();
    S().screenHeight = engine::Screen::height();
    prevCheckTime_ = now;
}

void PerfAnalyzerGFX::OnUpdate(bool isChangeFrame) {
    if (!isChangeFrame) return;
    UpdateScreenSize();
    using Stats = engine::ProfilerStats;
    const std::uint16_t s = GetUshortValue(Stats::LastValue(Stats::kSetPassCalls));
    const std::uint16_t d = GetUshortValue(Stats::LastValue(Stats::kDrawCalls));
    const std::uint16_t b = GetUshortValue(Stats::LastValue(Stats::kBatches));
    const std::int32_t v = Thousands(Stats::LastValue(Stats::kVertices));
    const std::int32_t t = Thousands(Stats::LastValue(Stats::kTriangles));
    auto& st = S();
    st.frameSetPassCall = s;
    st.frameDrawCall = d;
    st.frameBatches = b;
    st.frameVertices = v;
    st.frameTriangles = t;
    // The sums take the limited and scaled values, so averages come out in the same units as the
    // maxima.
    st.countSetPassCall += s;
    st.countDrawCall += d;
    st.countBatches += b;
    st.countVertices += static_cast<float>(v);
    st.countTriangles += static_cast<float>(t);
    st.maxSetPassCall = std::max(st.maxSetPassCall, s);
    st.maxDrawCall = std::max(st.maxDrawCall, d);
    st.maxBatches = std::max(st.maxBatches, b);
    st.maxVertices = std::max(st.maxVertices, v);
    st.maxTriangles = std::max(st.maxTriangles, t);
    // Filled by position, in another order than above: draw calls, batches, vertices, triangles,
    // and set-pass calls last.
    PerfAnalyzerFrame::SetGfxFrameData({d, b, v, t, s});
}

}  // namespace zantrel::perfanalyzer
