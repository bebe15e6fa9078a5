/*
 * Judges every tick's delay for janks, closes a CPU record at the end of a period and turns
 * buffered begin/end events into timed sample lines. OnUpdate sets flags and usage, then
 * ChangeFrameSampler hands them to PerfAnalyzerFrame together with the event buffer;
 * ThreadSampleList later pairs the events held in that record. The report figures are computed on
 * demand from counters in one static block that outlives the instance. Static entry points reach
 * the instance through running_, so OnInit publishes it last and OnClear withdraws it first.
 */
#include "Runtime/Features/PerfAnalyzerCPU.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Features/PerfAnalyzerGUI.h"
#include "Runtime/Frame/FrameDataPool.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

using Proto = PerfAnalyzerProtoData;
using Convert = PerfAnalyzerConvert;

// The report counters live outside the instance, so the static getters work whether or not one is
// running. excessiveCallTimer is atomic because ThreadSampleList raises it in the logic step while
// InitData resets it on the main thread.
struct CpuStatics {
    std::atomic<bool> isInit{false};
    std::uint16_t jankCount = 0;
    std::uint16_t bigJankCount = 0;
    std::uint16_t dropFpsCount = 0;
    std::uint16_t lowFpsCount = 0;
    std::atomic<std::uint16_t> excessiveCallTimer{0};
    float stutterFrameTime = 0.0f;
    std::int64_t countAppCpuUsage = 0;
    std::int64_t countTotalCpuUsage = 0;
};

CpuStatics& S() {
    // Allocated once and never deleted, so a getter called during static destruction still finds
    // it alive.
    static CpuStatics& statics = *new CpuStatics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

void Raise(std::uint16_t& counter) {
    // Stops at 65535; a plain increment would wrap the count to 0.
    if (counter < 0xFFFF) ++counter;
}

float ReportTime() { return std::max(PerfAnalyzer::GetReportUseTime(), 1.0f); }

}  // namespace

bool PerfAnalyzerCPU::IsInit() { return S().isInit.load(); }

void PerfAnalyzerCPU::OnEnabledSample(bool enabled) {
    if (auto* c = Running()) c->EnabledSample(enabled);
}

void PerfAnalyzerCPU::RenderThreadSampleList(Proto::CpuFrameData& cpuFrameData) {
    if (auto* c = Running()) c->ThreadSampleList(cpuFrameData);
}

std::uint16_t PerfAnalyzerCPU::CountJank(std::uint16_t jank, float useTime) {
    // Janks per ten minutes, rounded down: 3 janks in 120 s give 3 / 120 * 600 = 15. Times under 1
    // s count as 1 s, which also rules out a division by zero.
    return Convert::ToUInt16(std::floor(static_cast<double>(jank) / std::max(useTime, 1.0f) * 600.0));
}

std::int32_t PerfAnalyzerCPU::CountStutter(float stuterTime, float useTime) {
    // Stutter share of the time in hundredths of a percent: 1.5 s in 300 s give 50, that is 0.5 %.
    return Convert::ToInt32(std::floor(static_cast<double>(stuterTime) / std::max(useTime, 1.0f) * 10000.0));
}

std::uint16_t PerfAnalyzerCPU::CountHourData(std::uint16_t count, float useTime) {
    return Convert::ToUInt16(
        std::floor(std::min(static_cast<double>(count) * 3600.0 / std::max(useTime, 1.0f), 65000.0)));
}

std::uint16_t PerfAnalyzerCPU::TimeJankCount() { return CountJank(S().jankCount, ReportTime()); }
std::uint16_t PerfAnalyzerCPU::TimeBigJankCount() { return CountJank(S().bigJankCount, ReportTime()); }
std::int32_t PerfAnalyzerCPU::TimeStutter() { return CountStutter(S().stutterFrameTime, ReportTime()); }
std::uint16_t PerfAnalyzerCPU::HourDropFpsCount() { return CountHourData(S().dropFpsCount, ReportTime()); }
std::uint16_t PerfAnalyzerCPU::HourLowFpsCount() { return CountHourData(S().lowFpsCount, ReportTime()); }

std::int32_t PerfAnalyzerCPU::AvgAppCpuUsage() {
    const auto index = PerfAnalyzer::FrameIndex();
    if (index == 0 || S().countAppCpuUsage <= 0) return 0;
    return Convert::ToInt32(std::ceil(static_cast<double>(S().countAppCpuUsage) / index));
}

std::int32_t PerfAnalyzerCPU::AvgTotalCpuUsage() {
    const auto index = PerfAnalyzer::FrameIndex();
    if (index == 0 || S().countAppCpuUsage <= 0) return 0;
    return Convert::ToInt32(std::ceil(static_cast<double>(S().countTotalCpuUsage) / index));
}

std::uint16_t PerfAnalyzerCPU::ExcessiveCallTimer() { return S().excessiveCallTimer.load(); }
std::uint16_t PerfAnalyzerCPU::JankCount() { return S().jankCount; }
std::uint16_t PerfAnalyzerCPU::BigJankCount() { return S().bigJankCount; }
std::uint16_t PerfAnalyzerCPU::DropFpsCount() { return S().dropFpsCount; }
std::uint16_t PerfAnalyzerCPU::LowFpsCount() { return S().lowFpsCount; }
float PerfAnalyzerCPU::StutterFrameTime() { return S().stutterFrameTime; }

void PerfAnalyzerCPU::InitData() {
    S().jankCount = S().bigJankCount = S().dropFpsCount = S().lowFpsCount = 0;
    S().excessiveCallTimer = 0;
    S().stutterFrameTime = 0.0f;
}

void PerfAnalyzerCPU::OnInit() {
    S().isInit = true;
    InitData();
    ignoreTime_ = Now();
    frameDelays_.reserve(5);
    buffer_.assign(static_cast<std::size_t>(maxCount_), Proto::Sampler{});
    writeIndex_ = 0;
    nowFrameSampler_ = {};
    // Published last with release order: a sample call that sees the pointer through the acquire
    // load also sees buffer_ at its full size, which Push indexes without a bounds check.
    running_.store(this, std::memory_order_release);
}

void PerfAnalyzerCPU::OnStart() { isOpenUI_ = PerfAnalyzerHost::IsOpenUI(); }

void PerfAnalyzerCPU::OnReStart() {
    InitData();
    // Together with the emptied delay window this keeps delays from before the restart out of the
    // next judgement. Events already in buffer_ stay there and go with the next record.
    ignoreTime_ = Now();
    frameDelays_.clear();
    S().countAppCpuUsage = 0;
    S().countTotalCpuUsage = 0;
}

void PerfAnalyzerCPU::OnClear() {
    // Withdrawn before buffer_ is emptied: maxCount_ keeps its value, so a sample call that still
    // found the instance would write into a vector with no slots.
    running_.store(nullptr, std::memory_order_release);
    OnReStart();
    S().isInit = false;
    CPUFrameDataPool::Clear();
    frameDelays_.clear();
    buffer_.clear();
    buffer_.shrink_to_fit();
    writeIndex_ = 0;
    samplerData_.clear();
    samplerIndex_.clear();
    isOpenUI_ = false;
}

void PerfAnalyzerCPU::ShowCheckGUIInfo() {
    if (PerfAnalyzerHost::IsOpenUI()) {
        PerfAnalyzerGUI::SetLog("FPSBeginSample", beginSampleCount_, static_cast<float>(beginSampleTime_ * 1000.0));
        PerfAnalyzerGUI::SetLog("FPSEndSample", endSampleCount_, static_cast<float>(endSampleTime_ * 1000.0));
    }
    beginSampleCount_ = endSampleCount_ = 0;
    beginSampleTime_ = endSampleTime_ = 0.0;
}

void PerfAnalyzerCPU::OnUpdate(bool isChangeFrame) {
    const double now = Now();
    // On the first tick Realtime is still 0, so this delay spans the whole time since startup. The
    // empty window keeps it from being judged, and the third later push drops it from the window.
    const double delay = now - nowFrameSampler_.Realtime;
    ShowCheckGUIInfo();
    bool isError = false;
    const bool openUI = PerfAnalyzerHost::IsOpenUI();
    if (now - ignoreTime_ > 1.0 && frameDelays_.size() >= 2) {
        const double avg =
            std::accumulate(frameDelays_.begin(), frameDelays_.end(), 0.0) / static_cast<double>(frameDelays_.size());
        // With earlier delays of 0.016, 0.017 and 0.018 s the mean is 0.017, so 0.09 s is a jank
        // only and 0.13 s is both kinds. A big jank raises both counters, but its delay enters the
        // stutter time once.
        const bool jank = delay > 2.0 * avg && delay > 0.083;
        const bool bigJank = delay > 2.0 * avg && delay > 0.125;
        if (jank) {
            // Cleared only in ChangeFrameSampler, so one jank in any tick marks the whole period.
            nowFrameSampler_.isJank = true;
            Raise(S().jankCount);
            if (openUI) Message_DebugConsole::FpsJank::Send();
        }
        if (bigJank) {
            nowFrameSampler_.isBigJank = true;
            Raise(S().bigJankCount);
            if (openUI) Message_DebugConsole::FpsBigJank::Send();
        }
        if (jank || bigJank) {
            S().stutterFrameTime += static_cast<float>(delay);
            if (openUI) Message_DebugConsole::FpsStutter::Send(static_cast<float>(delay));
            isError = true;
        }
        if (isChangeFrame) {
            const float fps = PerfAnalyzer::Fps();
            // Compared with the previous period: 60 to 52 is a drop, 60 to 53 is not.
            const bool drop = fps >= 0.0f && prevFPS_ - fps >= 8.0f;
            nowFrameSampler_.isDropFps = drop;
            if (drop) Raise(S().dropFpsCount);
            const bool low = fps <= 18.0f;
            nowFrameSampler_.isLowFps = low;
            if (low) Raise(S().lowFpsCount);
        }
    }
    // Stored only after the judgement, so a spike cannot raise the mean it is measured against.
    frameDelays_.push_back(delay);
    if (frameDelays_.size() > 3) frameDelays_.erase(frameDelays_.begin());

    if (isChangeFrame) {
        const double begin = SteadySeconds();
        const double app = std::floor(DeviceInfoManager::GetAppCpuUsage());
        const double total = std::floor(DeviceInfoManager::GetTotalCpuUsage());
        nowFrameSampler_.appCpuUsage = Convert::ToUInt16(app);
        // Every provider reports -1 for the total; the field has always carried it as 65535.
        nowFrameSampler_.totalCpuUsage = static_cast<std::uint16_t>(Convert::ToInt32(total));
        S().countAppCpuUsage += Convert::ToInt32(app);
        S().countTotalCpuUsage += Convert::ToInt32(total);
        ChangeFrameSampler();
        PerfAnalyzerGUI::SetLog("ChangeFrameSampler", 1, static_cast<float>((SteadySeconds() - begin) * 1000.0));
        const float fps = PerfAnalyzer::Fps();
        if (openUI) {
            Message_DebugConsole::FpsData::Send(PerfAnalyzer::FrameIndex(), fps,
                                                static_cast<float>(PerfAnalyzer::AvgFps()), TimeJankCount(),
                                                TimeBigJankCount(), TimeStutter(), isError);
        }
        prevFPS_ = fps;
    }
    nowFrameSampler_.Realtime = now;
}

void PerfAnalyzerCPU::ChangeFrameSampler() {
    auto data = CPUFrameDataPool::Get();
    // This period's events go with its record; the record's spare buffer takes their place.
    std::swap(data.samplerEvents.events, buffer_);
    data.samplerEvents.count = writeIndex_;
    writeIndex_ = 0;
    // The spare may be empty or date from before Push grew maxCount_, and Push relies on the full
    // size.
    if (static_cast<int>(buffer_.size()) < maxCount_) buffer_.resize(static_cast<std::size_t>(maxCount_));
    const float fps = PerfAnalyzer::Fps();
    // Stored in hundredths, so 59.5 becomes 5950; an infinite rate is stored as 0.
    data.fps = std::isinf(fps) ? 0 : Convert::ToUInt16(std::floor(static_cast<double>(fps) * 100.0));
    data.appCpuUsage = nowFrameSampler_.appCpuUsage;
    data.totalAppCpuUsage = nowFrameSampler_.totalCpuUsage;
    data.isJank = nowFrameSampler_.isJank;
    data.isBigJank = nowFrameSampler_.isBigJank;
    data.isDropFps = nowFrameSampler_.isDropFps;
    data.isLowFps = nowFrameSampler_.isLowFps;
    PerfAnalyzerFrame::SetCpuFrameData(std::move(data));
    nowFrameSampler_.isJank = nowFrameSampler_.isBigJank = false;
    nowFrameSampler_.isDropFps = nowFrameSampler_.isLowFps = false;
}

void PerfAnalyzerCPU::ThreadSampleList(Proto::CpuFrameData& cpuFrameData) {
    errorCount_ = 0;
    auto& events = cpuFrameData.samplerEvents;
    const int count = std::min<int>(events.count, static_cast<int>(events.events.size()));
    for (int i = 0; i < count; ++i) {
        const auto& event = events.events[static_cast<std::size_t>(i)];
        if (event.key.empty()) continue;
        auto found = samplerIndex_.find(event.key);
        if (event.type == Proto::SamplerType::Begin) {
            if (found == samplerIndex_.end()) {
                // samplerData_ keeps the keys in order of their first Begin, which becomes the
                // order of the lines. The map stores positions rather than pointers because
                // emplace_back may move the entries.
                found = samplerIndex_.emplace(event.key, samplerData_.size()).first;
                samplerData_.emplace_back(event.key, FuncSampler{});
            }
            auto& sampler = samplerData_[found->second].second;
            // A repeated Begin while the key is open is ignored, so Begin 1.0, Begin 1.1, End 1.2,
            // End 1.5 count as one call of 0.2 s; the last End finds the key closed.
            if (sampler.IsEnter) continue;
            sampler.Realtime = event.time;
            sampler.IsEnter = true;
            continue;
        }
        // An End whose Begin went with an earlier record has no entry here and is skipped, as
        // entries do not outlive one call.
        if (found == samplerIndex_.end()) continue;
        auto& sampler = samplerData_[found->second].second;
        if (!sampler.IsEnter) continue;
        sampler.IsEnter = false;
        const float d = event.time - sampler.Realtime;
        if (d >= 0.1f && S().excessiveCallTimer.load() <= 64999) S().excessiveCallTimer.fetch_add(1);
        sampler.TotalTime += d;
        sampler.TotalFrameTime += d;
        sampler.Count += 1;
        sampler.MaxTime = std::max(sampler.MaxTime, d);
        sampler.MaxFrameTime = std::max(sampler.MaxFrameTime, sampler.TotalTime);
        // A key earns a line once its total passes 1 ms, and only the first 240 keys to get there
        // do; HasCheck keeps a key from using up two places.
        if (!sampler.HasCheck && sampler.TotalTime > 0.001f && errorCount_ < kMaxSampleKeys) {
            ++errorCount_;
            sampler.HasCheck = true;
        }
    }
    // Marks the events as consumed; the slots and their strings stay for reuse.
    events.count = 0;

    auto& lines = cpuFrameData.samplerFrameList;
    std::size_t i = 0;
    for (const auto& [key, sampler] : samplerData_) {
        if (!sampler.HasCheck) continue;
        if (i == lines.size()) lines.emplace_back();
        auto& line = lines[i];
        line.key = key;
        line.count = sampler.Count;
        line.maxTime = Convert::MsOf(sampler.MaxTime);
        line.maxFrameTime = Convert::MsOf(sampler.MaxFrameTime);
        line.totalFrameTime = Convert::MsOf(sampler.TotalFrameTime);
        ++i;
    }
    lines.resize(i);
    samplerData_.clear();
    samplerIndex_.clear();
}

}  // namespace zantrel::perfanalyzer
