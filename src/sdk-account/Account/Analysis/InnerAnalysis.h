#pragma once

#include "Json.h"

#include <string>

namespace zantrel {

// The SDK's reports about its own screens (and the payment module's charge events), handed to
// the account native bridge as compact JSON with "app_id" and "sdk_version" set last. Enabled on
// the Mainland target only, with the keys of the InnerAnalysisConfig. Main thread.
class InnerAnalysis {
public:
    static constexpr const char* SdkVersion = "2.5.3";

    static void Initialize();
    static const std::string& Id();
    static const runtime::Json& TempParams();

    static void ReportEvent(const std::string& eventName, const std::string& jsonParams);
    static void ReportEvent(const std::string& eventName);
    static void ReportEvent(const std::string& eventName, runtime::Json params);
    static void ReportPageShow(const std::string& pageName);
    static void ReportButtonClick(const std::string& pageName, const std::string& buttonName,
                                  const std::string& postData, bool sa);
    static void SaveReportButtonClick(const std::string& pageName, const std::string& buttonName,
                                      const std::string& postData);
    static void ReportButtonClickRes(const std::string& pageName, const std::string& buttonName,
                                     const std::string& postData, std::int32_t resCode, const std::string& resMassage);
    static void ReportButtonClickResClear(std::int32_t resCode, const std::string& resMassage);

    // Forgets the id and the saved click (tests).
    static void Reset();
};

}  // namespace zantrel
