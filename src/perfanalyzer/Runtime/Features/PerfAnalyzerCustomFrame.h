#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

// The game's own values per period: for every recorder seen since the report start, the largest
// value reported in the period (0 when none). Main thread.
class PerfAnalyzerCustomFrame final : public AbsPerfAnalyzerFeature {
public:
    struct CustomRecorder {
        std::int32_t hashCode = 0;
        float useTime = 0;
    };

    static bool IsInit();
    static void OnSetCustomRecorder(std::int32_t hashCode, float value);

    void SetCustomRecorder(std::int32_t hashCode, float value);
    // The lines the closing frame hands on.
    std::vector<PerfAnalyzerProtoData::CustomFrameData> ChangeCustomRecorderList();

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    CustomRecorder* FindCustomRecorder(std::int32_t hashCode);
    CustomRecorder& AddCustomRecorder(std::int32_t hashCode);
    void IndexAt(std::int32_t hashCode, std::size_t place);
    void Record(std::int32_t hashCode, float value);
    void RecordTimed(std::int32_t hashCode, float value);

    // hash code -> place in coustomRcorderData_ + 1 (0: free), open addressing with linear probing
    // in a power-of-two table kept at most half full: a recorder is set many times a frame.
    struct Slot {
        std::int32_t hashCode = 0;
        std::uint32_t place = 0;
    };
    std::vector<Slot> index_;
    std::vector<CustomRecorder> coustomRcorderData_;  // in order of first report
    int customRecorderCount_ = 0;
    double customRecorderTime_ = 0;
    bool timed_ = false;  // the self-cost panel was on at the last frame
};

}  // namespace zantrel::perfanalyzer
