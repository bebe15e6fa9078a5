#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/FrameRingBuffer.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// Owns the open period's frame record: the samplers replace their sub-records on the closing
// frame, then the late step moves the record into the ring and opens a pooled one. The logic
// step (the network queue drain, then the ring read) runs every 100 ms on the thread
// "PerfAnalyzerLogicThread", or on the main thread after UseMainThread, when switch 4 is
// closed, and always in the web build. The thread waits on a condition variable and is joined
// at quit, at clear and when the step moves to the main thread; after a step it sleeps out the
// rest of the 100 ms and then on, until a record or a network message is posted for the next
// step (a step that finds neither does nothing).
//
// Main thread, except the serialize entry (called by the logic step) and the figures.
class PerfAnalyzerFrame final : public AbsPerfAnalyzerFeature {
public:
    static constexpr const char* kLogicThreadName = "PerfAnalyzerLogicThread";
    static constexpr int kLogicStepMs = 100;

    // Receives every record the ring read passes on, after its sample lines are filled, on
    // the thread that reads; the record is recycled once it returns.
    using Serialize = std::function<void(const FrameData&)>;
    static void SetFrameDataSerialize(Serialize serialize);

    PerfAnalyzerFrame();
    ~PerfAnalyzerFrame() override;

    static bool IsInit();
    static PerfAnalyzerFrame* Running();

    static void SetCpuFrameData(PerfAnalyzerProtoData::CpuFrameData data);
    static void SetCustomFrameData(std::vector<PerfAnalyzerProtoData::CustomFrameData> data);
    static void SetGCFrameData(const PerfAnalyzerProtoData::GCFrameData& data);
    static void SetBatteryLevelFrameData(const PerfAnalyzerProtoData::BatteryLevelFrameData& data);
    static void SetMemoryFrameData(const PerfAnalyzerProtoData::MemoryFrameData& data);
    static void SetNetworkFrameData(PerfAnalyzerProtoData::NetworkFrameData data);
    static void SetGfxFrameData(const PerfAnalyzerProtoData::GfxFrameData& data);
    static void SetModelData(const PerfAnalyzerProtoData::ModelData& data);

    // One ring read now, on the calling thread (after the forced period of a save).
    static void SendFrameData();
    static void OnUseMainThread();

    static std::int32_t UpdateCount();
    static float AvgFrameUseTime();
    static float MaxFrameUseTime();

    // The record of the open period (tests).
    const FrameData& frameData() const { return frameData_; }
    const FrameRingBuffer& ring() const { return frameRingBuffer_; }
    bool IsStartThread() const { return isStartThread_.load(); }
    bool IsUseMainThread() const { return isUseMainThread_.load(); }

    void OnSendFrameData();
    // A record or a network message waits for the logic step (any thread).
    static void PostLogicWork();
    void UseMainThread();
    // One logic step (drain, then read), as the thread or the main-thread step runs it.
    void LogicStep();

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void OnLateUpdate(bool isChangeFrame);
    void UpdateFrameTime(bool isChangeFrame);
    void AddFrameData();
    void InitLogicThread();
    void StopLogicThread();
    void UpdateLogic();
    void OnApplicationQuit();
    static void Recycle(FrameData record);
    static void ProcessRecord(FrameData& record);

    FrameData frameData_;
    FrameRingBuffer frameRingBuffer_;
    std::atomic<bool> isStartThread_{false};
    std::atomic<bool> isUseMainThread_{false};
    double prevFrameTime_ = 0.0;
    double startFrameTime_ = 0.0;
    double prevSleepTime_ = 0.0;

    std::jthread logicThread_;
};

}  // namespace zantrel::perfanalyzer
