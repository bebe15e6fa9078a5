#include "Runtime/Features/PerfAnalyzerCustomFrame.h"

#include <chrono>
#include <cmath>

#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Features/PerfAnalyzerGUI.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerCustomFrame* g_customFrame = nullptr;
bool g_isInit = false;

// floor(value) kept to its low 16 bits; NaN and values beyond 64 bits read 0.
std::uint16_t Low16(float value) {
    const double floored = std::floor(static_cast<double>(value));
    if (!std::isfinite(floored) || std::fabs(floored) >= 9.2e18) return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(floored));
}

}  // namespace

bool PerfAnalyzerCustomFrame::IsInit() { return g_isInit; }

void PerfAnalyzerCustomFrame::OnSetCustomRecorder(std::int32_t hashCode, float value) {
    if (g_isInit && g_customFrame) g_customFrame->SetCustomRecorder(hashCode, value);
}

void PerfAnalyzerCustomFrame::OnInit() {
    g_customFrame = this;
    g_isInit = true;
}

void PerfAnalyzerCustomFrame::OnReStart() {
    coustomRcorderData_.clear();
    index_.clear();
}

void PerfAnalyzerCustomFrame::OnClear() {
    OnReStart();
    g_customFrame = nullptr;
    g_isInit = false;
}

PerfAnalyzerCustomFrame::CustomRecorder& PerfAnalyzerCustomFrame::GetCustomRecorder(std::int32_t hashCode) {
    auto [found, added] = index_.try_emplace(hashCode, coustomRcorderData_.size());
    if (added) coustomRcorderData_.push_back({hashCode, 0});
    return coustomRcorderData_[found->second];
}

void PerfAnalyzerCustomFrame::SetCustomRecorder(std::int32_t hashCode, float value) {
    ++customRecorderCount_;
    // The time only shows on the self-cost panel: the two clock reads are spent only while it is on.
    const auto* panel = PerfAnalyzerGUI::Running();
    const bool timed = panel && panel->isEnabled();
    const auto begin = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    auto& recorder = GetCustomRecorder(hashCode);
    if (value > recorder.useTime) recorder.useTime = value;
    if (timed) customRecorderTime_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::vector<PerfAnalyzerProtoData::CustomFrameData> PerfAnalyzerCustomFrame::ChangeCustomRecorderList() {
    std::vector<PerfAnalyzerProtoData::CustomFrameData> lines;
    lines.reserve(coustomRcorderData_.size());
    for (auto& recorder : coustomRcorderData_) {
        lines.push_back({PerfAnalyzerKey::GetStringForHash(recorder.hashCode), Low16(recorder.useTime)});
        recorder.useTime = 0;
    }
    return lines;
}

void PerfAnalyzerCustomFrame::OnUpdate(bool isChangeFrame) {
    PerfAnalyzerGUI::SetLog("FPSCustomRecorder", customRecorderCount_,
                            static_cast<float>(customRecorderTime_ * 1000.0));
    customRecorderCount_ = 0;
    customRecorderTime_ = 0;
    if (isChangeFrame) PerfAnalyzerFrame::SetCustomFrameData(ChangeCustomRecorderList());
}

}  // namespace zantrel::perfanalyzer
