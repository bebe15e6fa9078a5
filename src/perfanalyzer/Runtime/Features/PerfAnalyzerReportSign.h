#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// The report signs the game sets: the last one for the report's header, all of them in order for
// its tail. Main thread.
class PerfAnalyzerReportSign final : public AbsPerfAnalyzerFeature {
public:
    static bool IsInit();
    static void OnSetReportSign(const std::string& sign);
    // The last sign of the current report ("" when none); kept after the feature is cleared.
    static std::string ReportSign();
    static std::vector<std::string> ReportList();

    void SetReportSign(std::string sign);

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;

private:
    std::vector<std::string> reportList_;
};

}  // namespace zantrel::perfanalyzer
