/*
 * Collects one record per period on the main thread and hands it to a logic step that normally
 * runs on a worker. The static setters fill the open record, OnUpdate adds the timings, and
 * OnLateUpdate moves it into the ring, wakes the worker and opens the next. LogicStep drains the
 * network messages and reads the ring, where ProcessRecord completes and serializes a record and
 * Recycle returns its parts to their pools. The timing figures and the serialize entry live in
 * process-wide statics, so they outlast the instance.
 */
#include "Runtime/Frame/PerfAnalyzerFrame.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Frame/FrameDataPool.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

struct FrameStatics {
    PerfAnalyzerFrame* frame = nullptr;
    std::atomic<bool> isInit{false};
    std::atomic<float> maxFrameUseTime{0.0f};
    std::atomic<float> allFrameUseTime{0.0f};
    std::atomic<std::int32_t> updateCount{0};
    std::mutex serializeMutex;
    std::shared_ptr<const PerfAnalyzerFrame::Serialize> serialize;
};

FrameStatics& S() {
    static FrameStatics& statics = *new FrameStatics;
    return statics;
}

// What wakes the logic thread: set, from any thread, when a record or a network message waits
// for the next step. Never destroyed (a worker may post while the process ends).
struct LogicWake {
    std::mutex mutex;
    // The _any variant is needed because its waits accept a stop token.
    std::condition_variable_any posted;
    std::atomic<bool> pending{false};
};

LogicWake& Wake() {
    static LogicWake& wake = *new LogicWake;
    return wake;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

}  // namespace

void PerfAnalyzerFrame::SetFrameDataSerialize(Serialize serialize) {
    // An empty function is stored as null, which ProcessRecord skips. Shared ownership keeps a
    // replaced callable alive until a call already running on the logic thread has returned.
    auto shared = serialize ? std::make_shared<const Serialize>(std::move(serialize)) : nullptr;
    std::lock_guard lock(S().serializeMutex);
    S().serialize = std::move(shared);
}

PerfAnalyzerFrame::PerfAnalyzerFrame() : frameRingBuffer_(&PerfAnalyzerFrame::Recycle) {}

PerfAnalyzerFrame::~PerfAnalyzerFrame() { StopLogicThread(); }

bool PerfAnalyzerFrame::IsInit() { return S().isInit.load(); }
PerfAnalyzerFrame* PerfAnalyzerFrame::Running() { return S().isInit ? S().frame : nullptr; }

namespace {

// Only sub-records that own storage go back to their pools.
bool HasStorage(const PerfAnalyzerProtoData::CpuFrameData& cpu) {
    // Tests capacity, not size, because an emptied list is still worth keeping. A sub-record
    // without storage must stay out of the pool: Get would hand it out as a spare and so bypass
    // its reserve.
    return cpu.samplerFrameList.capacity() > 0 || !cpu.samplerEvents.events.empty();
}
bool HasStorage(const PerfAnalyzerProtoData::NetworkFrameData& network) {
    return network.inDataList.capacity() > 0 || network.outDataList.capacity() > 0;
}

}  // namespace

void PerfAnalyzerFrame::SetCpuFrameData(PerfAnalyzerProtoData::CpuFrameData data) {
    auto* f = Running();
    // The new data takes the place of the open record's sub-record, and the replaced one goes to
    // the pool. When the feature is not running, the incoming data goes there itself, so its
    // buffers are not lost.
    auto old = f ? std::exchange(f->frameData_.cpuFrameData, std::move(data)) : std::move(data);
    if (HasStorage(old)) CPUFrameDataPool::Recycle(std::move(old));
}

void PerfAnalyzerFrame::SetCustomFrameData(std::vector<PerfAnalyzerProtoData::CustomFrameData> data) {
    if (auto* f = Running()) f->frameData_.customFrameData = std::move(data);
}

void PerfAnalyzerFrame::SetGCFrameData(const PerfAnalyzerProtoData::GCFrameData& data) {
    if (auto* f = Running()) f->frameData_.gcFrameData = data;
}

void PerfAnalyzerFrame::SetBatteryLevelFrameData(const PerfAnalyzerProtoData::BatteryLevelFrameData& data) {
    if (auto* f = Running()) f->frameData_.batteryLevel = data;
}

void PerfAnalyzerFrame::SetMemoryFrameData(const PerfAnalyzerProtoData::MemoryFrameData& data) {
    if (auto* f = Running()) f->frameData_.memoryFrameData = data;
}

void PerfAnalyzerFrame::SetNetworkFrameData(PerfAnalyzerProtoData::NetworkFrameData data) {
    auto* f = Running();
    auto old = f ? std::exchange(f->frameData_.networkFrameData, std::move(data)) : std::move(data);
    if (HasStorage(old)) NetworkFrameDataPool::Recycle(std::move(old));
}

void PerfAnalyzerFrame::SetGfxFrameData(const PerfAnalyzerProtoData::GfxFrameData& data) {
    if (auto* f = Running()) f->frameData_.gfxFrameData = data;
}

void PerfAnalyzerFrame::SetModelData(const PerfAnalyzerProtoData::ModelData& data) {
    if (auto* f = Running()) f->frameData_.modelData = data;
}

void PerfAnalyzerFrame::SendFrameData() {
    // Takes the ring's lock, so it can meet a read on the logic thread without handing a record on
    // twice. Network messages are not drained here.
    if (auto* f = Running()) f->OnSendFrameData();
}

void PerfAnalyzerFrame::OnUseMainThread() {
    if (auto* f = Running()) f->UseMainThread();
}

std::int32_t PerfAnalyzerFrame::UpdateCount() { return S().updateCount.load(); }

float PerfAnalyzerFrame::AvgFrameUseTime() {
    const float all = S().allFrameUseTime.load();
    const std::int32_t count = S().updateCount.load();
    // Covers the time before the first update and avoids a division by zero. A total of 0.5 s over
    // 25 updates gives 0.02 s.
    if (all == 0.0f || count == 0) return 0.0f;
    return all / static_cast<float>(count);
}

float PerfAnalyzerFrame::MaxFrameUseTime() { return S().maxFrameUseTime.load(); }

void PerfAnalyzerFrame::OnInit() {
    // The pointer is set before the flag, so whoever sees the flag raised also finds the pointer.
    S().frame = this;
    S().isInit = true;
    // Empties the ring and restarts the clocks before the first record is opened.
    OnReStart();
    AddFrameData();
    AddLateUpdate([this](bool isChangeFrame) { OnLateUpdate(isChangeFrame); });
    PerfAnalyzerHost::AddApplicationQuitCallBack(PerfAnalyzerHost::Action(this, &PerfAnalyzerFrame::OnApplicationQuit));
}

void PerfAnalyzerFrame::OnStart() {
    if (isUseMainThread_) return;  // the main-thread step is registered already
    if (DeviceInfoManager::IsWebGL()) {
        UseMainThread();
    } else {
        InitLogicThread();
    }
}

void PerfAnalyzerFrame::OnReStart() {
    S().allFrameUseTime = 0.0f;
    S().updateCount = 0;
    S().maxFrameUseTime = 0.0f;
    startFrameTime_ = prevFrameTime_ = Now();
    // Records still waiting belong to the report that ends here; they go back to the pool.
    frameRingBuffer_.Reset();
}

void PerfAnalyzerFrame::OnClear() {
    // Lowered first, so the setters stop touching the open record while the rest is taken down.
    S().isInit = false;
    PerfAnalyzerHost::RemoveApplicationQuitCallBack(
        PerfAnalyzerHost::Action(this, &PerfAnalyzerFrame::OnApplicationQuit));
    PerfAnalyzerHost::RemoveUpdateLogic(PerfAnalyzerHost::Action(this, &PerfAnalyzerFrame::UpdateLogic));
    // The worker has to be gone before the restart below. That restart sends the waiting records
    // back to the pool, so the pool is cleared after it; the other way round they would remain
    // there.
    StopLogicThread();
    OnReStart();
    FrameDataPool::Clear();
    S().frame = nullptr;
    isUseMainThread_ = false;
}

void PerfAnalyzerFrame::OnUpdate(bool isChangeFrame) {
    S().updateCount.fetch_add(1);
    UpdateFrameTime(isChangeFrame);
}

void PerfAnalyzerFrame::UpdateFrameTime(bool isChangeFrame) {
    const double now = Now();
    const auto delta = static_cast<float>(now - prevFrameTime_);
    prevFrameTime_ = now;
    // Keeps the longest update of the period: deltas of 0.016, 0.040 and 0.017 s give 0.040.
    frameData_.frameUseTime = std::max(frameData_.frameUseTime, delta);
    // A separate load and store is enough, because the main thread is the only writer.
    S().allFrameUseTime = S().allFrameUseTime.load() + delta;
    if (!isChangeFrame) return;
    // Measured from the last restart, not from the previous frame, so it grows through the report.
    frameData_.frameTime = static_cast<float>(now - startFrameTime_);
    frameData_.frameId = PerfAnalyzer::FrameIndex();
    S().maxFrameUseTime = std::max(S().maxFrameUseTime.load(), frameData_.frameUseTime);
}

void PerfAnalyzerFrame::OnLateUpdate(bool isChangeFrame) {
    if (!isChangeFrame) return;
    // On a full ring this runs ProcessRecord for the waiting records on the main thread. The post
    // comes after the add, so the woken step finds the new record, and frameData_ is left
    // moved-from until AddFrameData refills it.
    frameRingBuffer_.Add(std::move(frameData_), &PerfAnalyzerFrame::ProcessRecord);
    PostLogicWork();
    AddFrameData();
}

void PerfAnalyzerFrame::AddFrameData() {
    frameData_ = FrameDataPool::Get();
    // A pooled record can carry an old value, and UpdateFrameTime only ever raises this one, so it
    // must start from zero.
    frameData_.frameUseTime = 0.0f;
    frameData_.frameId = PerfAnalyzer::FrameIndex();
}

void PerfAnalyzerFrame::ProcessRecord(FrameData& record) {
    // Comes first, since the serializers below need the sample lines filled in.
    PerfAnalyzerCPU::RenderThreadSampleList(record.cpuFrameData);
    PerfAnalyzerSerialize::FrameDataSerialize(record);
    std::shared_ptr<const Serialize> serialize;
    {
        std::lock_guard lock(S().serializeMutex);
        // Copied under the mutex but called outside it, so a slow callback does not block
        // SetFrameDataSerialize. What it throws is caught and logged by the ring.
        serialize = S().serialize;
    }
    if (serialize && *serialize) (*serialize)(record);
}

void PerfAnalyzerFrame::Recycle(FrameData record) {
    auto& cpu = record.cpuFrameData;
    if (HasStorage(cpu)) CPUFrameDataPool::Recycle(std::move(cpu));
    // Puts the moved-from part back into a known empty state before the record itself is pooled.
    cpu = {};
    record.customFrameData.clear();
    auto& network = record.networkFrameData;
    if (HasStorage(network)) NetworkFrameDataPool::Recycle(std::move(network));
    network = {};
    FrameDataPool::Recycle(std::move(record));
}

void PerfAnalyzerFrame::OnSendFrameData() { frameRingBuffer_.Read(&PerfAnalyzerFrame::ProcessRecord); }

void PerfAnalyzerFrame::PostLogicWork() {
    LogicWake& wake = Wake();
    if (wake.pending.exchange(true)) return;  // already told since the last step began
    // Through the mutex, so a thread between its test and its wait cannot miss it.
    { std::lock_guard lock(wake.mutex); }
    wake.posted.notify_all();
}

void PerfAnalyzerFrame::LogicStep() {
    PerfAnalyzerNetwork::OnProcessMessagesLoop();
    OnSendFrameData();
}

void PerfAnalyzerFrame::InitLogicThread() {
    // Undoes the main-thread mode first, so that the step is not driven from two places.
    isUseMainThread_ = false;
    PerfAnalyzerHost::RemoveUpdateLogic(PerfAnalyzerHost::Action(this, &PerfAnalyzerFrame::UpdateLogic));
    if (logicThread_.joinable()) return;
    isStartThread_ = true;
    logicThread_ = std::jthread([this](std::stop_token stop) {
        // Thread names hold 15 characters; the rest of the name is cut.
        const std::string shortName = std::string(kLogicThreadName).substr(0, 15);
        // The call refuses a longer name instead of cutting it; the thread shows up as
        // PerfAnalyzerLog.
        pthread_setname_np(pthread_self(), shortName.c_str());
        LogicWake& wake = Wake();
        while (!stop.stop_requested()) {
            const auto begin = std::chrono::steady_clock::now();
            // What is posted from here on is for the next step.
            wake.pending.store(false);
            LogicStep();
            // A step of 30 ms leaves 70 ms to rest; one of 120 ms leaves a negative value, and the
            // timed wait is skipped.
            const auto rest = std::chrono::milliseconds(kLogicStepMs) - (std::chrono::steady_clock::now() - begin);
            std::unique_lock lock(wake.mutex);
            // The predicate stays false, so a post cannot shorten the rest; it ends on time or on
            // a stop request.
            if (rest > std::chrono::steady_clock::duration::zero())
                wake.posted.wait_for(lock, stop, rest, [] { return false; });
            // A step with nothing to drain or read does nothing: while nothing was posted, the
            // thread sleeps until something is instead of waking every 100 ms.
            wake.posted.wait(lock, stop, [&] { return wake.pending.load(); });
        }
    });
}

void PerfAnalyzerFrame::StopLogicThread() {
    isStartThread_ = false;
    if (!logicThread_.joinable()) return;
    // Wakes either wait through its stop token; a step already running finishes first. The logic
    // thread must not call this method, as it would join itself.
    logicThread_.request_stop();
    logicThread_.join();
    logicThread_ = {};
}

void PerfAnalyzerFrame::UseMainThread() {
    if (isUseMainThread_) return;
    // Joined before the update step is registered, so the two never run side by side.
    StopLogicThread();
    isUseMainThread_ = true;
    // Makes the first main-thread step wait a full interval.
    prevSleepTime_ = Now();
    PerfAnalyzerHost::AddUpdateLogic(PerfAnalyzerHost::Action(this, &PerfAnalyzerFrame::UpdateLogic));
}

void PerfAnalyzerFrame::UpdateLogic() {
    const double now = Now();
    // Checked on the host's update, so the interval is a minimum: at 0.09 s nothing happens, and
    // an update at 0.11 s runs the step. Unlike the thread, it runs without looking at the pending
    // flag.
    if (now - prevSleepTime_ > 0.1) {
        LogicStep();
        prevSleepTime_ = now;
    }
}

// The feature stays initialised. Without the thread, records can still be read by SendFrameData,
// or by Add once the ring is full.
void PerfAnalyzerFrame::OnApplicationQuit() { StopLogicThread(); }

}  // namespace zantrel::perfanalyzer
