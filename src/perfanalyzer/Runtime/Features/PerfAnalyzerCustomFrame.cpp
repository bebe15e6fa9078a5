/*
 * Gathers float values reported under hash codes and turns them into one line per recorder holding
 * its peak for the period. A report enters through the static OnSetCustomRecorder, is dropped
 * unless OnInit has run, and finds or adds its recorder through a hash table over a dense vector.
 * OnUpdate logs the cost of these reports on every call and hands the lines on when the period
 * closes. Recorders outlive the period: only OnReStart and OnClear remove them.
 */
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
    // The range test has to come before the cast, as converting an out-of-range double to int64 is
    // undefined. In range, 12.9 gives 12 and 70000 gives 70000 - 65536 = 4464.
    if (!std::isfinite(floored) || std::fabs(floored) >= 9.2e18) return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(floored));
}

// The slot to start probing from in a table of `mask` + 1 slots.
std::size_t Home(std::int32_t hashCode, std::size_t mask) {
    auto x = static_cast<std::uint32_t>(hashCode);  // mixed, so keys alike in their low bits spread
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    return static_cast<std::size_t>(x) & mask;
}

}  // namespace

bool PerfAnalyzerCustomFrame::IsInit() { return g_isInit; }

void PerfAnalyzerCustomFrame::OnSetCustomRecorder(std::int32_t hashCode, float value) {
    if (g_isInit && g_customFrame) g_customFrame->SetCustomRecorder(hashCode, value);
}

void PerfAnalyzerCustomFrame::OnInit() {
    g_customFrame = this;
    g_isInit = true;
    const auto* panel = PerfAnalyzerGUI::Running();
    timed_ = panel && panel->isEnabled();
}

void PerfAnalyzerCustomFrame::OnReStart() {
    // Slots hold places in this vector, so both are emptied together; a slot left behind would
    // point past its end.
    coustomRcorderData_.clear();
    index_.clear();
}

void PerfAnalyzerCustomFrame::OnClear() {
    OnReStart();
    g_customFrame = nullptr;
    g_isInit = false;
}

// Inlined: it is most of a recorder's cost, and SetCustomRecorder runs many times a frame.
[[gnu::always_inline]] inline PerfAnalyzerCustomFrame::CustomRecorder* PerfAnalyzerCustomFrame::FindCustomRecorder(
    std::int32_t hashCode) {
    if (index_.empty()) return nullptr;
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = Home(hashCode, mask);; i = (i + 1) & mask) {
        const Slot& slot = index_[i];
        // The place is tested first because free slots carry code 0, which is also a possible key.
        // Recorders are never removed singly, so a free slot proves the key absent, and a
        // half-empty table ensures that one is reached.
        if (slot.place == 0) return nullptr;
        if (slot.hashCode == hashCode) return &coustomRcorderData_[slot.place - 1];
    }
}

[[gnu::noinline]] PerfAnalyzerCustomFrame::CustomRecorder& PerfAnalyzerCustomFrame::AddCustomRecorder(
    std::int32_t hashCode) {
    coustomRcorderData_.push_back({hashCode, 0});
    // The new recorder is already counted: the 9th makes 9 * 2 = 18 > 16, so the table grows to 32
    // slots. Doubling keeps the size a power of two, which the masks rely on.
    if (index_.empty() || coustomRcorderData_.size() * 2 > index_.size()) {
        // A (larger) table, every recorder indexed again (the new one too).
        std::size_t size = index_.empty() ? 16 : index_.size();
        while (coustomRcorderData_.size() * 2 > size) size *= 2;
        index_.assign(size, Slot{});
        for (std::size_t place = 0; place < coustomRcorderData_.size(); ++place)
            IndexAt(coustomRcorderData_[place].hashCode, place);
    } else {
        IndexAt(hashCode, coustomRcorderData_.size() - 1);
    }
    return coustomRcorderData_.back();
}

// The caller has to ensure that the code is not yet in the table, as duplicates are not looked
// for, and that a slot is free, or the probe would not end.
void PerfAnalyzerCustomFrame::IndexAt(std::int32_t hashCode, std::size_t place) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = Home(hashCode, mask);
    while (index_[i].place != 0) i = (i + 1) & mask;
    index_[i] = {hashCode, static_cast<std::uint32_t>(place + 1)};
}

[[gnu::always_inline]] inline void PerfAnalyzerCustomFrame::Record(std::int32_t hashCode, float value) {
    CustomRecorder* recorder = FindCustomRecorder(hashCode);
    if (!recorder) recorder = &AddCustomRecorder(hashCode);
    // useTime starts each period at 0, so negative values and NaN leave it unchanged, though they
    // still create the recorder.
    if (value > recorder->useTime) recorder->useTime = value;
}

void PerfAnalyzerCustomFrame::SetCustomRecorder(std::int32_t hashCode, float value) {
    ++customRecorderCount_;
    // The time only shows on the self-cost panel: the two clock reads are spent only while it is on
    // (as seen at the last frame).
    if (timed_) [[unlikely]] {
        RecordTimed(hashCode, value);
        return;
    }
    Record(hashCode, value);
}

void PerfAnalyzerCustomFrame::RecordTimed(std::int32_t hashCode, float value) {
    const auto begin = std::chrono::steady_clock::now();
    Record(hashCode, value);
    customRecorderTime_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::vector<PerfAnalyzerProtoData::CustomFrameData> PerfAnalyzerCustomFrame::ChangeCustomRecorderList() {
    std::vector<PerfAnalyzerProtoData::CustomFrameData> lines;
    lines.reserve(coustomRcorderData_.size());
    for (auto& recorder : coustomRcorderData_) {
        lines.push_back({PerfAnalyzerKey::GetStringForHash(recorder.hashCode), Low16(recorder.useTime)});
        // Only the peak is reset: a recorder silent in the next period still yields a line, with
        // 0, in the same position.
        recorder.useTime = 0;
    }
    return lines;
}

void PerfAnalyzerCustomFrame::OnUpdate(bool isChangeFrame) {
    PerfAnalyzerGUI::SetLog("FPSCustomRecorder", customRecorderCount_,
                            static_cast<float>(customRecorderTime_ * 1000.0));
    customRecorderCount_ = 0;
    customRecorderTime_ = 0;
    const auto* panel = PerfAnalyzerGUI::Running();
    timed_ = panel && panel->isEnabled();
    if (isChangeFrame) PerfAnalyzerFrame::SetCustomFrameData(ChangeCustomRecorderList());
}

}  // namespace zantrel::perfanalyzer
