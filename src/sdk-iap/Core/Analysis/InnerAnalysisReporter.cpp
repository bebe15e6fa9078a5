#include "Analysis/InnerAnalysisReporter.h"

#include "Account/Analysis/InnerAnalysis.h"

namespace zantrel {

void InnerAnalysisReporter::Report(const std::string& eventName, const runtime::Json& properties) {
    if (eventName == "page_show") {
        InnerAnalysis::ReportPageShow(properties.value("curr_page", ""));
        return;
    }
    InnerAnalysis::ReportEvent(eventName, properties);
}

}  // namespace zantrel
