/*
 * Measures garbage collections and heap growth by differencing engine readings. OnUpdate gathers
 * the collection count and the longest tick on every call, reads heap growth only when a period
 * closes, then adds to the report totals and passes the period to PerfAnalyzerFrame. The totals
 * and the running instance sit in one static struct, from which the static getters derive rates
 * and averages. OnInit has to take the first readings before any update.
 */
#include "Runtime/Features/PerfAnalyzerGCFrame.h"

#include <algorithm>
#include <cmath>

#include "Profiler.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

struct GcStatics {
    PerfAnalyzerGCFrame* gcFrame = nullptr;
    float allGcTime = 0.0f;
    std::int32_t allHeapAlloc = 0;
    std::int32_t allGcCount = 0;
};

GcStatics& S() {
    static GcStatics statics;
    return statics;
}

}  // namespace

bool PerfAnalyzerGCFrame::IsInit() { return S().gcFrame != nullptr; }

std::uint16_t PerfAnalyzerGCFrame::TimeGcCount() {
    // Gives collections per 600 seconds: 5 in 400 s make 5 / 400 * 600 = 7.5, floored to 7.
    // Reports shorter than a second count as one second, which also avoids dividing by zero.
    const float t = std::max(PerfAnalyzer::GetReportUseTime(), 1.0f);
    return PerfAnalyzerConvert::ToUInt16(std::floor(static_cast<double>(S().allGcCount) / t * 600.0));
}

std::uint16_t PerfAnalyzerGCFrame::OnCountGC() { return IsInit() ? TimeGcCount() : 0; }

float PerfAnalyzerGCFrame::AvgGCTime() {
    if (S().allGcTime <= 0.0f || S().allGcCount <= 0) return 0.0f;
    // A period adds its longest tick once, however many collections it had: 2 collections with a
    // longest tick of 0.05 s average 0.025 s.
    return S().allGcTime / static_cast<float>(S().allGcCount);
}

std::int32_t PerfAnalyzerGCFrame::FrameHeapAlloc() {
    const std::int32_t ticks = PerfAnalyzerFrame::UpdateCount();
    if (S().allHeapAlloc <= 0 || ticks <= 0) return 0;
    return S().allHeapAlloc / ticks;
}

float PerfAnalyzerGCFrame::OnCountHeapAlloc() {
    if (!IsInit()) return 0.0f;
    return static_cast<float>(S().allHeapAlloc) / std::max(PerfAnalyzer::GetReportUseTime(), 1.0f);
}

std::int32_t PerfAnalyzerGCFrame::AllGcCount() { return S().allGcCount; }
std::int32_t PerfAnalyzerGCFrame::AllHeapAlloc() { return S().allHeapAlloc; }
float PerfAnalyzerGCFrame::AllGcTime() { return S().allGcTime; }

int PerfAnalyzerGCFrame::CollectionCountNow() { return engine::Profiler::CollectionCount(0); }
double PerfAnalyzerGCFrame::TotalMemoryNow() { return static_cast<double>(engine::Profiler::GetTotalMemory()); }

std::uint8_t PerfAnalyzerGCFrame::GetGenCollections() {
    const int now = CollectionCountNow();
    const auto n = static_cast<std::uint8_t>(now - prevGen0Collections_);
    prevGen0Collections_ = now;
    return n;
}

float PerfAnalyzerGCFrame::GetGenCollectionsTime() {
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartupAsDouble());
    const float t = now - prevGCTime_;
    prevGCTime_ = now;
    return t;
}

float PerfAnalyzerGCFrame::GetHeapAllocMemory() {
    const auto now = static_cast<float>(TotalMemoryNow());
    // A heap that shrank reads as 0, and the lower total becomes the next base: totals of 5000,
    // 3000 and 4500 bytes give 0, then 1500.
    const float g = std::max(now - prevTotalMemory_, 0.0f);
    prevTotalMemory_ = now;
    return g;
}

void PerfAnalyzerGCFrame::OnInit() {
    S().gcFrame = this;
    OnReStart();
    // The results are dropped: these calls only set the baselines, without which the first period
    // would include everything since startup.
    GetGenCollections();
    GetGenCollectionsTime();
    GetHeapAllocMemory();
}

void PerfAnalyzerGCFrame::OnReStart() {
    S().allHeapAlloc = 0;
    S().allGcCount = 0;
    S().allGcTime = 0.0f;
}

void PerfAnalyzerGCFrame::OnClear() {
    OnReStart();
    if (S().gcFrame == this) S().gcFrame = nullptr;
}

void PerfAnalyzerGCFrame::OnUpdate(bool isChangeFrame) {
    const std::uint8_t n = GetGenCollections();
    const float t = GetGenCollectionsTime();
    gcTime_ = std::max(gcTime_, t);
    gcCount_ = static_cast<std::uint8_t>(gcCount_ + n);
    if (!isChangeFrame) return;
    // Read only here, so the growth spans the whole period rather than one tick; 5000 bytes become
    // 4 KB after flooring.
    const float g = GetHeapAllocMemory();
    const std::uint16_t heap = PerfAnalyzerConvert::ToUInt16(std::floor(static_cast<double>(g) / 1024.0));
    S().allHeapAlloc += heap;
    S().allGcCount += gcCount_;
    gcHeapAlloc_ = heap;
    if (PerfAnalyzerHost::IsOpenUI()) {
        Message_DebugConsole::HeapAllocData::Send(static_cast<float>(heap));
        Message_DebugConsole::GCData::Send(S().allGcCount);
    }
    ChangeFrameData();
}

void PerfAnalyzerGCFrame::ChangeFrameData() {
    PerfAnalyzerProtoData::GCFrameData data;
    if (gcCount_ > 0) {
        S().allGcTime += gcTime_;
        data.gcCount = gcCount_;
        data.gcTime = PerfAnalyzerConvert::MsOf(gcTime_);
    }
    data.gcHeapAlloc = gcHeapAlloc_;
    PerfAnalyzerFrame::SetGCFrameData(data);
    // Cleared even when no collection happened, so a long tick does not carry over into the next
    // period.
    gcCount_ = 0;
    gcTime_ = 0.0f;
    gcHeapAlloc_ = 0;
}

}  // namespace zantrel::perfanalyzer
