/*
 * Builds the analytics events and passes them to the native bridge. Initialize stores the app id
 * first and enables the channel only when the target, the environment's key pair and the end point
 * allow it; the report methods do not look at that outcome and call the bridge either way. Events
 * given as Json or by name alone pass through the Json overload of ReportEvent, which stamps id
 * and version, while the string overload forwards its text unchanged. One static state holds the
 * id and the last saved click, which SaveReportButtonClick fills and ReportButtonClickResClear
 * completes with a result.
 */
#include "Account/Analysis/InnerAnalysis.h"

#include "Account/AccountLogger.h"
#include "Account/Analysis/InnerAnalysisConfig.h"
#include "Account/Native/NativeBridge.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"

namespace zantrel {

namespace {

struct State {
    std::string id;
    runtime::Json temp = runtime::Json::object();
};
State& S() {
    static State state;
    return state;
}

}  // namespace

const std::string& InnerAnalysis::Id() { return S().id; }
const runtime::Json& InnerAnalysis::TempParams() { return S().temp; }
void InnerAnalysis::Reset() { S() = State(); }

void InnerAnalysis::Initialize() {
    AccountLogger::Info("启用数据分析服务");
    auto configuration = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    if (!configuration) {
        AccountLogger::Warning("数据分析服务启用失败，未能获取到配置服务");
        return;
    }
    // Stored before the checks below, so events carry the app id even when the channel stays off.
    S().id = configuration->AppID();
    const bool release = configuration->Environment() == ServiceEnvironment::Release;
    if (configuration->SdkServiceTarget() == ServiceTarget::Overseas) {
        AccountLogger::Warning(release ? "（海外-正式环境）未配置数据分析服务上报参数"
                                       : "（海外-测试环境）未配置数据分析服务上报参数");
        return;
    }
    std::shared_ptr<InnerAnalysisConfig> keys;
    // There is no break: if several entries have this type, the last one wins.
    for (const auto& extra : configuration->ExraConfigs())
        if (auto config = std::dynamic_pointer_cast<InnerAnalysisConfig>(extra)) keys = config;
    const std::string id = keys ? (release ? keys->ReleaseAccessKeyId : keys->DevAccessKeyId) : std::string();
    const std::string secret =
        keys ? (release ? keys->ReleaseAccessKeySecret : keys->DevAccessKeySecret) : std::string();
    // Without a config the id is empty and the condition stops there, so keys is not dereferenced
    // while null.
    if (id.empty() || secret.empty() || keys->EndPoint.empty()) {
        AccountLogger::Warning("未配置数据分析服务上报参数，不启用数据分析服务");
        return;
    }
    NativeBridge::Instance()->EnableAnalysis(id, secret, keys->EndPoint);
}

void InnerAnalysis::ReportEvent(const std::string& eventName, const std::string& jsonParams) {
    NativeBridge::Instance()->ReportAnalysisEvent(eventName, jsonParams);
}

void InnerAnalysis::ReportEvent(const std::string& eventName) { ReportEvent(eventName, runtime::Json::object()); }

void InnerAnalysis::ReportEvent(const std::string& eventName, runtime::Json params) {
    // Anything but an object, such as an array or null, is dropped here, because the keyed writes
    // below need an object.
    if (!params.is_object()) params = runtime::Json::object();
    // Values the caller put under these two names are removed, so the SDK's own values replace
    // them.
    params.erase("app_id");
    params.erase("sdk_version");
    params["app_id"] = S().id;
    params["sdk_version"] = SdkVersion;
    ReportEvent(eventName, params.dump());
}

void InnerAnalysis::ReportPageShow(const std::string& pageName) {
    ReportEvent("page_show", runtime::Json{{"curr_page", pageName}});
}

void InnerAnalysis::SaveReportButtonClick(const std::string& pageName, const std::string& buttonName,
                                          const std::string& postData) {
    auto& temp = S().temp;
    temp = runtime::Json::object();
    temp["curr_page"] = pageName;
    temp["click_button"] = buttonName;
    temp["post_data"] = postData;
}

void InnerAnalysis::ReportButtonClick(const std::string& pageName, const std::string& buttonName,
                                      const std::string& postData, bool sa) {
    // With sa set, the click is also kept together with its post data for a later
    // ReportButtonClickResClear; the button_click event itself carries no post data.
    if (sa) SaveReportButtonClick(pageName, buttonName, postData);
    runtime::Json params = runtime::Json::object();
    params["curr_page"] = pageName;
    params["click_button"] = buttonName;
    ReportEvent("button_click", std::move(params));
}

void InnerAnalysis::ReportButtonClickRes(const std::string& pageName, const std::string& buttonName,
                                         const std::string& postData, std::int32_t resCode,
                                         const std::string& resMassage) {
    runtime::Json params = runtime::Json::object();
    params["curr_page"] = pageName;
    params["click_button"] = buttonName;
    params["post_data"] = postData;
    params["result_code"] = resCode;
    params["result_message"] = resMassage;
    ReportEvent("button_click_res", std::move(params));
}

void InnerAnalysis::ReportButtonClickResClear(std::int32_t resCode, const std::string& resMassage) {
    auto& temp = S().temp;
    temp["result_code"] = resCode;
    temp["result_message"] = resMassage;
    ReportEvent("button_click_res", temp);
    // ReportEvent took its Json by value and stamped only that copy, so the saved click gets the
    // same two values here and TempParams matches what was sent.
    temp.erase("app_id");
    temp.erase("sdk_version");
    temp["app_id"] = S().id;
    temp["sdk_version"] = SdkVersion;
}

}  // namespace zantrel
