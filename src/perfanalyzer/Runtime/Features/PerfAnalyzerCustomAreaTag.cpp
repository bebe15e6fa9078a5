/*
 * Accumulates frame figures into a track record for the period and into a working copy of the grid
 * cell the last position fell in. Positions arrive through static calls that forward to the
 * registered instance; they start tracking, extend the distance and switch cells, while OnUpdate
 * and the message listeners add to whichever cell is current. SaveAreaData writes the copy back to
 * the list when the cell changes or the list is requested. The mutex is not recursive, so
 * SaveAreaData and GetAreaData expect their caller to hold it.
 */
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Features/PerfAnalyzerGFX.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerCustomAreaTag* g_areaTag = nullptr;
bool g_isInit = false;

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

PerfAnalyzerProtoData::Float3 ToFloat3(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

// Up to the next whole number, within 0..limit; 0 for no number.
std::uint32_t CeilWithin(double value, std::uint32_t limit) {
    if (!std::isfinite(value)) return 0;
    const double up = std::ceil(value);
    if (up <= 0) return 0;
    // Compared before the cast, because converting a double outside the target's range is
    // undefined. 2.1 becomes 3.
    return up >= limit ? limit : static_cast<std::uint32_t>(up);
}

using Msg = Message_DebugConsole;

}  // namespace

bool PerfAnalyzerCustomAreaTag::IsInit() { return g_isInit; }

void PerfAnalyzerCustomAreaTag::SetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota) {
    if (g_isInit && g_areaTag) g_areaTag->OnSetPointAndRota(point, rota);
}

void PerfAnalyzerCustomAreaTag::SetAreaSize(int size) {
    if (g_isInit && g_areaTag) g_areaTag->OnSetAreaSize(size);
}

std::vector<PerfAnalyzerCustomAreaTag::AreaData> PerfAnalyzerCustomAreaTag::GetAreaDataList() {
    if (!g_isInit || !g_areaTag) return {};
    std::lock_guard lock(g_areaTag->areaLock_);
    // The working cell is newer than its list entry, so it is written back before the list is
    // copied.
    g_areaTag->SaveAreaData();
    return g_areaTag->areaList_;
}

std::vector<PerfAnalyzerCustomAreaTag::AreaPointRotaData> PerfAnalyzerCustomAreaTag::GetPointRotaDataList() {
    return g_isInit && g_areaTag ? g_areaTag->prDataList_ : std::vector<AreaPointRotaData>{};
}

int PerfAnalyzerCustomAreaTag::GetUseAreaSize() { return g_isInit && g_areaTag ? g_areaTag->userAreaSize_ : 0; }

std::uint16_t PerfAnalyzerCustomAreaTag::GetAvgSpeed() {
    if (!g_isInit || !g_areaTag) return 0;
    const double seconds = std::max(1.0, static_cast<double>(PerfAnalyzer::GetReportUseTime()));
    return static_cast<std::uint16_t>(CeilWithin(g_areaTag->countDistance_ / seconds, 60000));
}

std::int16_t PerfAnalyzerCustomAreaTag::GetId(float v, int areaSize) {
    // Floor rather than truncation keeps the cells on both sides of zero apart: with size 50, 120
    // falls in cell 2 and -1 in cell -1.
    const float cell = std::floor(v / static_cast<float>(areaSize));
    // Beyond the 64-bit range (infinities, no number) the cell is 0; within it, its low 16 bits.
    if (!std::isfinite(cell) || std::fabs(cell) >= 9.2e18f) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(cell) & 0xFFFF));
}

std::int32_t PerfAnalyzerCustomAreaTag::CreateAreaID(float v, int areaSize) {
    // Maps a signed cell to five digits: 2 becomes 10002 and -1 becomes 20001. Cells beyond 9999
    // either way share the last number on their side.
    const int id = GetId(v, areaSize);
    if (id >= 0) return std::min(id, 9999) + 10000;
    return 20000 - std::max(id, -9999);
}

std::int64_t PerfAnalyzerCustomAreaTag::GetAreaID(const engine::Vector3& point, int areaSize) {
    // 32-bit arithmetic that wraps, as the keys have always been formed.
    const std::uint32_t x = static_cast<std::uint32_t>(CreateAreaID(point.x, areaSize));
    const std::uint32_t z = static_cast<std::uint32_t>(CreateAreaID(point.z, areaSize));
    // For x = 120, z = -1 and size 50 this is 10002 + 20001 * 100000 = 2000110002. The unsigned
    // sum stays below 2^32, so keys that turn negative remain distinct, and none is 0, the tag of
    // a fresh AreaData.
    return static_cast<std::int32_t>(x + z * 100000u);
}

// Takes effect at the next OnReStart, which copies it to userAreaSize_, so one report never mixes
// two grids.
void PerfAnalyzerCustomAreaTag::OnSetAreaSize(int size) { areaSize_ = size <= kMinAreaSize ? kMinAreaSize : size; }

void PerfAnalyzerCustomAreaTag::OnInit() {
    g_areaTag = this;
    g_isInit = true;
    areaList_.reserve(100);
    prDataList_.reserve(1000);
    // OnClear must pass the same object and method pairs to take these listeners off again.
    // PerfAnalyzerCPU sends its jank, big jank and stutter messages only while the host's UI is
    // open.
    MessageManager::AddListener(Msg::FpsJank::kId, MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnJank));
    MessageManager::AddListener(Msg::FpsBigJank::kId,
                                MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnBigJank));
    MessageManager::AddListener(Msg::FpsStutter::kId,
                                MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnStutter));
    MessageManager::AddListener(Msg::DebugErrorLog::kId,
                                MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnError));
}

void PerfAnalyzerCustomAreaTag::OnReStart() {
    isStartBegin_ = false;
    countDistance_ = 0.0f;
    userAreaSize_ = areaSize_;
    {
        std::lock_guard lock(areaLock_);
        areaList_.clear();
        // A fresh working cell: the next position opens a record for the cell the player is in.
        areaData_ = AreaData{};
    }
    prDataList_.clear();
    pointRotaData_ = AreaPointRotaData{};
}

void PerfAnalyzerCustomAreaTag::OnClear() {
    OnReStart();
    MessageManager::RemoveListener(Msg::FpsJank::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnJank));
    MessageManager::RemoveListener(Msg::FpsBigJank::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnBigJank));
    MessageManager::RemoveListener(Msg::FpsStutter::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnStutter));
    MessageManager::RemoveListener(Msg::DebugErrorLog::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerCustomAreaTag::OnError));
    if (g_areaTag == this) g_areaTag = nullptr;
    g_isInit = false;
}

void PerfAnalyzerCustomAreaTag::OnSetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota) {
    if (!isStartBegin_) {
        isStartBegin_ = true;
        BeginTrack();
    }
    SetPointRota(point, rota);
    SetAreaData(point);
}

void PerfAnalyzerCustomAreaTag::SetPointRota(const engine::Vector3& point, const engine::Vector3& rota) {
    if (countFrameDistance_ >= 0) {
        // Movement between the last position of one record and the first of the next enters
        // neither total. Positions 0, 3 and 7 on a line within one record add 3 + 4 = 7.
        const float d = engine::Vector3::Distance(prevPoint_, point);
        countDistance_ += d;
        countFrameDistance_ += d;
    } else {
        countFrameDistance_ = 0;  // the record's first position: no distance from the last record's
    }
    prevPoint_ = point;
    pointRotaData_.point = ToFloat3(point);
    pointRotaData_.rota = ToFloat3(rota);
}

void PerfAnalyzerCustomAreaTag::SetAreaData(const engine::Vector3& point) {
    std::lock_guard lock(areaLock_);
    const std::int64_t key = GetAreaID(point, userAreaSize_);
    if (key == areaData_.tag) return;
    // Saved first, or the figures gathered since entering the old cell would be lost.
    SaveAreaData();
    areaData_ = GetAreaData(point, key);
}

void PerfAnalyzerCustomAreaTag::SaveAreaData() {
    if (areaList_.empty()) return;
    // Index 0 is also the default of a fresh working cell, so the tag must match too before an
    // entry is overwritten.
    if (areaData_.index >= 0 && static_cast<std::size_t>(areaData_.index) < areaList_.size() &&
        areaList_[static_cast<std::size_t>(areaData_.index)].tag == areaData_.tag) {
        areaList_[static_cast<std::size_t>(areaData_.index)] = areaData_;
    }
}

PerfAnalyzerCustomAreaTag::AreaData PerfAnalyzerCustomAreaTag::GetAreaData(const engine::Vector3& point,
                                                                           std::int64_t key) {
    for (const auto& area : areaList_) {
        if (area.tag == key) return area;
    }
    AreaData area;
    area.tag = key;
    area.index = static_cast<std::int32_t>(areaList_.size());
    area.xid = GetId(point.x, userAreaSize_);
    area.zid = GetId(point.z, userAreaSize_);
    // The rate at entry counts as the first one: entering at 60 and closing one period at 50 gives
    // avgFps 110 over frameIndex 2, an average of 55.
    area.frameIndex = 1;
    area.avgFps = PerfAnalyzer::Fps();
    area.frameTime = 0.1f;
    areaList_.push_back(area);
    return area;
}

void PerfAnalyzerCustomAreaTag::BeginTrack() {
    pointRotaData_ = AreaPointRotaData{};
    pointRotaData_.frameId = PerfAnalyzer::FrameIndex();
    prevCheckTime_ = Now();
    // Negative means no position yet in this record; the first one sets it to 0.
    countFrameDistance_ = -1.0f;
}

void PerfAnalyzerCustomAreaTag::CloseTrack() {
    // Distance 7 in 2 s gives 3.5, stored as 4. A record without a position gets 0, and so does
    // one with no elapsed time, since CeilWithin turns the non-finite quotient into 0.
    pointRotaData_.speed =
        countFrameDistance_ < 0
            ? 0
            : static_cast<std::uint16_t>(CeilWithin(countFrameDistance_ / (Now() - prevCheckTime_), 65535));
    prDataList_.push_back(pointRotaData_);
}

void PerfAnalyzerCustomAreaTag::OnUpdate(bool isChangeFrame) {
    if (!isStartBegin_) return;
    const float delta = engine::Time::deltaTime();
    pointRotaData_.frameTime += delta;
    std::unique_lock lock(areaLock_);
    areaData_.frameTime += delta;
    // Kept as peaks over all ticks spent in the cell, not only those that close a period.
    areaData_.drawCall = std::max(areaData_.drawCall, PerfAnalyzerGFX::frameDrawCall());
    areaData_.setPassCall = std::max(areaData_.setPassCall, PerfAnalyzerGFX::frameSetPassCall());
    areaData_.batches = std::max(areaData_.batches, PerfAnalyzerGFX::frameBatches());
    areaData_.vertices = std::max(areaData_.vertices, PerfAnalyzerGFX::frameVertices());
    areaData_.triangles = std::max(areaData_.triangles, PerfAnalyzerGFX::frameTriangles());
    if (!isChangeFrame) return;
    areaData_.frameIndex = static_cast<std::uint16_t>(areaData_.frameIndex + 1);
    areaData_.avgFps += PerfAnalyzer::Fps();
    lock.unlock();
    if (pointRotaData_.frameId != PerfAnalyzer::FrameIndex()) {
        // Closed first, because BeginTrack resets the record and the start time that the speed is
        // computed from.
        CloseTrack();
        BeginTrack();
    }
}

void PerfAnalyzerCustomAreaTag::OnJank(const IAbsMessageDoc&) {
    if (!isStartBegin_) return;
    std::lock_guard lock(areaLock_);
    areaData_.jankCount = static_cast<std::uint16_t>(areaData_.jankCount + 1);
}
void PerfAnalyzerCustomAreaTag::OnBigJank(const IAbsMessageDoc&) {
    if (!isStartBegin_) return;
    std::lock_guard lock(areaLock_);
    areaData_.bigJankCount = static_cast<std::uint16_t>(areaData_.bigJankCount + 1);
}
void PerfAnalyzerCustomAreaTag::OnStutter(const IAbsMessageDoc& message) {
    if (!isStartBegin_) return;
    std::lock_guard lock(areaLock_);
    // The cast relies on OnInit registering this listener for FpsStutter's id only.
    areaData_.stutter += static_cast<const Msg::FpsStutter&>(message).stutterTime;
}
void PerfAnalyzerCustomAreaTag::OnError(const IAbsMessageDoc&) {
    if (!isStartBegin_) return;
    std::lock_guard lock(areaLock_);
    areaData_.errorCount += 1;
}

}  // namespace zantrel::perfanalyzer
