#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// Engine marker times: the longest last-frame time of each of the 32 markers per period,
// measured only in development builds (markers the engine does not have stay 0), with
// per-marker averages of the 18 reported markers and the periods over 33 ms of the three
// script update passes. Main thread.
class PerfAnalyzerModel final : public AbsPerfAnalyzerFeature {
public:
    struct RecorderEntry {
        std::int32_t hashCode = 0;
        bool isValid = false;
        std::string name;
        int field = -1;  // index into ModelData::times
    };

    static constexpr int kOverBudgetMs = 33;

    static bool IsInit();
    static PerfAnalyzerProtoData::ModelData GetModel();
    // Average ms of a marker over the periods it was above 0 (integer division).
    static std::int32_t CountTime(const std::string& field);
    static std::int32_t GetCountTime(std::int64_t sum, std::int64_t count);
    static std::uint16_t ErrorBehaviourUpdateTime();
    static std::uint16_t ErrorLateBehaviourUpdate();
    static std::uint16_t ErrorFixedBehaviourUpdate();
    // The 18 averaged markers, in the order of the report's general view.
    static const std::array<const char*, 18>& AveragedFields();

    const std::vector<RecorderEntry>& recorderEntryList() const { return recorderEntryList_; }

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    std::vector<RecorderEntry> recorderEntryList_;
    // Longest last-frame time in the open period, ns (whole ns keep 33 ms exactly 33).
    std::unordered_map<std::int32_t, std::int64_t> recorderEntryData_;
    PerfAnalyzerProtoData::ModelData modelFrameData_;
};

}  // namespace zantrel::perfanalyzer
