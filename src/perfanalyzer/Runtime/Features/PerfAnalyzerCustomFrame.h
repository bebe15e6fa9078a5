#pragma once

#include <cstdint>
#include <unordered_map>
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
    CustomRecorder& GetCustomRecorder(std::int32_t hashCode);

    std::unordered_map<std::int32_t, std::size_t> index_;
    std::vector<CustomRecorder> coustomRcorderData_;  // in order of first report
    int customRecorderCount_ = 0;
    double customRecorderTime_ = 0;
};

}  // namespace zantrel::perfanalyzer
