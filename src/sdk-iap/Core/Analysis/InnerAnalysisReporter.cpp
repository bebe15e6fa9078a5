#include "Analysis/InnerAnalysisReporter.h"

#include "Utils/IAPLogManager.h"

namespace zantrel {

void InnerAnalysisReporter::Report(const std::string& eventName, const runtime::Json&) {
    // The account module's internal analytics is not part of this build yet.
    IAPLogManager::Manager()->LogWarning("内部统计模块不可用，事件未发送 - " + eventName);
}

}  // namespace zantrel
