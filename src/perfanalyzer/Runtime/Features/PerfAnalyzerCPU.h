#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"
#include "Time.h"

namespace zantrel::perfanalyzer {

// Frame rate, janks and CPU usage per period, and the function sampler.
//
// Every tick judges the frame's delay against the 2 or 3 before it (jank: more than twice
// their mean and over 0.083 s; big jank: over 0.125 s); the closing frame decides drops and
// low frame rates, reads the CPU usage and writes the CPU sub-record. BeginSample/EndSample
// store one event into a pre-sized buffer on the main thread; the buffer travels with the
// period's record, and the logic step pairs the events into sample lines
// (RenderThreadSampleList), so each record gets exactly its own period's events.
//
// Main thread, except RenderThreadSampleList (the ring read) and the figures.
class PerfAnalyzerCPU final : public AbsPerfAnalyzerFeature {
public:
    static constexpr int kSampleStep = 10000;
    static constexpr int kMaxSampleKeys = 240;

    struct FuncSampler {
        std::int32_t Count = 0;
        float MaxTime = 0.0f;
        float TotalTime = 0.0f;
        float MaxFrameTime = 0.0f;
        float TotalFrameTime = 0.0f;
        float Realtime = 0.0f;
        bool IsEnter = false;
        bool HasCheck = false;
    };

    static bool IsInit();
    // The running instance is published only while initialised, so one load answers both.
    static PerfAnalyzerCPU* Running() { return running_.load(std::memory_order_acquire); }

    static void OnEnabledSample(bool enabled);
    // The sample calls sit on game code's hot paths: they are inline down to the event write.
    static void OnBeginSample(const std::string& key) {
        if (auto* c = Running()) c->BeginSample(key);
    }
    static void OnEndSample(const std::string& key) {
        if (auto* c = Running()) c->EndSample(key);
    }
    // Logic step: pairs the record's events into its sample lines.
    static void RenderThreadSampleList(PerfAnalyzerProtoData::CpuFrameData& cpuFrameData);

    // Report figures (T = the report time, at least 1 s).
    static std::uint16_t TimeJankCount();
    static std::uint16_t TimeBigJankCount();
    static std::int32_t TimeStutter();
    static std::uint16_t HourDropFpsCount();
    static std::uint16_t HourLowFpsCount();
    static std::int32_t AvgAppCpuUsage();
    static std::int32_t AvgTotalCpuUsage();
    static std::uint16_t ExcessiveCallTimer();
    static std::uint16_t JankCount();
    static std::uint16_t BigJankCount();
    static std::uint16_t DropFpsCount();
    static std::uint16_t LowFpsCount();
    static float StutterFrameTime();

    static std::uint16_t CountJank(std::uint16_t jank, float useTime);
    static std::int32_t CountStutter(float stuterTime, float useTime);
    static std::uint16_t CountHourData(std::uint16_t count, float useTime);

    void EnabledSample(bool enabled) { enabledSample_ = enabled; }
    void BeginSample(const std::string& key) {
        if (!enabledSample_) return;
        ++beginSampleCount_;
        if (!isOpenUI_) {
            Push(PerfAnalyzerProtoData::SamplerType::Begin, key);
            return;
        }
        const double begin = SteadySeconds();
        Push(PerfAnalyzerProtoData::SamplerType::Begin, key);
        beginSampleTime_ += SteadySeconds() - begin;
    }
    void EndSample(const std::string& key) {
        if (!enabledSample_) return;
        ++endSampleCount_;
        if (!isOpenUI_) {
            Push(PerfAnalyzerProtoData::SamplerType::End, key);
            return;
        }
        const double begin = SteadySeconds();
        Push(PerfAnalyzerProtoData::SamplerType::End, key);
        endSampleTime_ += SteadySeconds() - begin;
    }
    int maxCount() const { return maxCount_; }
    int writeIndex() const { return writeIndex_; }

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    struct FrameSampler {
        bool isJank = false;
        bool isBigJank = false;
        bool isDropFps = false;
        bool isLowFps = false;
        std::uint16_t appCpuUsage = 0;
        std::uint16_t totalCpuUsage = 0;
        double Realtime = 0.0;
    };

    static double SteadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Push(PerfAnalyzerProtoData::SamplerType type, const std::string& key) {
        // The buffer always holds maxCount_ events (refilled at every hand-off).
        if (writeIndex_ + 1 > maxCount_) [[unlikely]] {
            maxCount_ += kSampleStep;
            buffer_.resize(static_cast<std::size_t>(maxCount_));
        }
        auto& event = buffer_[static_cast<std::size_t>(writeIndex_)];
        event.type = type;
        event.key = key;  // reuses the slot's storage
        event.time = static_cast<float>(engine::Time::realtimeSinceStartupAsDouble());
        ++writeIndex_;
    }
    void ChangeFrameSampler();
    void ShowCheckGUIInfo();
    void ThreadSampleList(PerfAnalyzerProtoData::CpuFrameData& cpuFrameData);
    static void InitData();

    std::vector<double> frameDelays_;
    FrameSampler nowFrameSampler_;
    float prevFPS_ = 0.0f;
    double ignoreTime_ = 0.0;
    int beginSampleCount_ = 0;
    int endSampleCount_ = 0;
    double beginSampleTime_ = 0.0;
    double endSampleTime_ = 0.0;
    bool isOpenUI_ = false;
    bool enabledSample_ = true;

    // Main-thread side of the sampler.
    std::vector<PerfAnalyzerProtoData::Sampler> buffer_;
    int writeIndex_ = 0;
    int maxCount_ = kSampleStep;

    // Logic side (under the ring read's lock).
    std::vector<std::pair<std::string, FuncSampler>> samplerData_;
    std::unordered_map<std::string, std::size_t> samplerIndex_;
    int errorCount_ = 0;

    // Constant-initialised, so the sample calls read it without a guard.
    static inline std::atomic<PerfAnalyzerCPU*> running_{nullptr};
};

}  // namespace zantrel::perfanalyzer
