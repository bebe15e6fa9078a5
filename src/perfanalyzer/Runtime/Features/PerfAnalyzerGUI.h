#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Message/IAbsMessageDoc.h"

namespace zantrel::perfanalyzer {

// The self-cost panel: sums the reported cost of every named step per period and, while the
// console's Self page is shown ("1_3"), sends the table of the costliest steps once per
// period ("1_2"). While the page is not shown a report costs one flag test. Main thread.
class PerfAnalyzerGUI final : public AbsPerfAnalyzerFeature {
public:
    struct GUIData {
        std::string name;
        float useValue = 0.0f;  // ms in the current period
        int useCount = 0;
        int index = 0;          // reports in the current period
        float avgValue = 0.0f;  // ms per report in the last finished period
    };

    // value in milliseconds; nothing unless the panel runs (the key is copied only into a new
    // entry).
    static void SetLog(std::string_view key, int count, float value);
    static bool IsInit();
    static PerfAnalyzerGUI* Running();

    void OnSetLog(std::string_view key, int count, float value);
    std::string GetGUIInfo();
    bool isEnabled() const { return isEnabled_; }
    const std::vector<GUIData>& infoData() const { return infoData_; }

protected:
    void OnInit() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void SelfInfoEnabled(const IAbsMessageDoc& message);

    std::string stringBuilder_;
    std::vector<GUIData> infoData_;
    int guiCount_ = 0;
    float guiTime_ = 0.0f;
    bool isEnabled_ = false;
};

}  // namespace zantrel::perfanalyzer
