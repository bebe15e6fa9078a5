/*
 * Keeps the latest report sign in a static string and the full sequence in the running feature.
 * The static setter does nothing unless the feature is initialised, and a restart empties both
 * stores.
 */
#include "Runtime/Features/PerfAnalyzerReportSign.h"

#include <utility>

#include "Debug.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerReportSign* g_report = nullptr;
bool g_signInit = false;
std::string& StaticReportSign() {
    static std::string& sign = *new std::string;
    return sign;
}

}  // namespace

bool PerfAnalyzerReportSign::IsInit() { return g_signInit; }

void PerfAnalyzerReportSign::OnSetReportSign(const std::string& sign) {
    if (g_signInit && g_report) g_report->SetReportSign(sign);
}
std::string PerfAnalyzerReportSign::ReportSign() { return StaticReportSign(); }
std::vector<std::string> PerfAnalyzerReportSign::ReportList() {
    return g_signInit && g_report ? g_report->reportList_ : std::vector<std::string>{};
}

// A sign containing "-" is not dropped: "Empty" takes its place in both stores, so the list still
// gains one entry per call.
void PerfAnalyzerReportSign::SetReportSign(std::string sign) {
    if (sign.find('-') != std::string::npos) {
        engine::Debug::LogError("不用使用 \"-\" 作为 reportSign,");
        sign = "Empty";
    }
    // Copied before the move below empties sign.
    StaticReportSign() = sign;
    reportList_.push_back(std::move(sign));
}

void PerfAnalyzerReportSign::OnInit() {
    OnReStart();
    g_report = this;
    g_signInit = true;
}
void PerfAnalyzerReportSign::OnReStart() {
    StaticReportSign().clear();
    reportList_.clear();
}
// Leaves the static string alone, so the last sign can still be read.
void PerfAnalyzerReportSign::OnClear() {
    g_signInit = false;
    g_report = nullptr;
}

}  // namespace zantrel::perfanalyzer
