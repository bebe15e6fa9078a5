#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"
#include "Vector3.h"

namespace zantrel::perfanalyzer {

class IAbsMessageDoc;

// Ties performance to places: from the game's positions (SetPointAndRota) it keeps one track
// record per period and, over a square grid of the horizontal plane (x, z), one record per cell
// visited in the report: time there, periods, frame rates, janks, stutter, engine errors and
// the largest render counters. Tracking starts with the first position of a report.
//
// Main thread, except GetAreaDataList, which may be called from the report writer's thread:
// the cell list and the working cell are guarded by one lock.
class PerfAnalyzerCustomAreaTag final : public AbsPerfAnalyzerFeature {
public:
    using AreaPointRotaData = PerfAnalyzerProtoData::AreaPointRotaData;

    struct AreaData {
        std::int64_t tag = 0;
        std::int32_t index = 0;
        std::int16_t xid = 0;
        std::int16_t zid = 0;
        std::uint16_t frameIndex = 0;
        std::uint16_t jankCount = 0;
        std::uint16_t bigJankCount = 0;
        float avgFps = 0.0f;     // sum of the period rates counted; / frameIndex for the average
        float stutter = 0.0f;    // s
        float frameTime = 0.0f;  // s
        std::int32_t errorCount = 0;
        std::uint16_t drawCall = 0;
        std::uint16_t setPassCall = 0;
        std::uint16_t batches = 0;
        std::int32_t vertices = 0;
        std::int32_t triangles = 0;
    };

    static constexpr int kDefaultAreaSize = 50;
    static constexpr int kMinAreaSize = 10;

    static bool IsInit();
    static void SetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota);
    static void SetAreaSize(int size);
    static std::vector<AreaData> GetAreaDataList();
    static std::vector<AreaPointRotaData> GetPointRotaDataList();
    static int GetUseAreaSize();
    static std::uint16_t GetAvgSpeed();

    // The grid rules, for a cell size.
    static std::int16_t GetId(float v, int areaSize);
    static std::int32_t CreateAreaID(float v, int areaSize);
    static std::int64_t GetAreaID(const engine::Vector3& point, int areaSize);

    void OnSetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota);
    void OnSetAreaSize(int size);
    int areaSize() const { return areaSize_; }

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void BeginTrack();
    void CloseTrack();
    void SetPointRota(const engine::Vector3& point, const engine::Vector3& rota);
    void SetAreaData(const engine::Vector3& point);
    void SaveAreaData();
    AreaData GetAreaData(const engine::Vector3& point, std::int64_t key);

    void OnJank(const IAbsMessageDoc& message);
    void OnBigJank(const IAbsMessageDoc& message);
    void OnStutter(const IAbsMessageDoc& message);
    void OnError(const IAbsMessageDoc& message);

    mutable std::mutex areaLock_;  // the cell list and the working cell
    std::vector<AreaData> areaList_;
    std::vector<AreaPointRotaData> prDataList_;
    AreaPointRotaData pointRotaData_;
    AreaData areaData_;
    bool isStartBegin_ = false;
    int areaSize_ = kDefaultAreaSize;
    int userAreaSize_ = kDefaultAreaSize;
    engine::Vector3 prevPoint_;
    double prevCheckTime_ = 0.0;
    float countDistance_ = 0.0f;
    float countFrameDistance_ = -1.0f;
};

}  // namespace zantrel::perfanalyzer
