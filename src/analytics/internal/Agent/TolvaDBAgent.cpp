#include "internal/Agent/TolvaDBAgent.h"

#include <mutex>

#include "ABTest/ABTestNetworkComponent.h"
#include "ABTest/ABTestService.h"
#include "HeatMap/HeatMapService.h"
#include "internal/Agent/platform/TolvaDBAndroidAgent.h"
#include "internal/Utils/Constants.h"

namespace zantrel::tolvadb::bridge {

namespace {

struct State {
    std::unique_ptr<ITolvaDBAgent> agent;
    std::string appType;
    std::string keyID;
    std::string keySecret;
    std::string userId;
    std::string accountId;
};

std::mutex g_createMutex;  // guards the creation and dropping of the state
std::mutex lockObject;     // serialises Initialize
std::unique_ptr<State> g_state;
std::function<void(const std::string&)> g_abTestHostHandler;

State& S() {
    std::lock_guard lock(g_createMutex);
    if (!g_state) {
        auto state = std::make_unique<State>();
        state->agent = std::make_unique<TolvaDBAndroidAgent>();
        state->appType = Constants::APP_TYPE_NATIVE;
        state->agent->SetPresetData(Constants::KEY_APP_TYPE, Constants::APP_TYPE_NATIVE);
        state->agent->SetPresetSdkType(Constants::Tolva_DB_TYPE);
        state->agent->SetSDKVersion(Constants::TOLVA_DB_VERSION);
        g_state = std::move(state);
    }
    return *g_state;
}

}  // namespace

ITolvaDBAgent& TolvaDBAgent::Agent() { return *S().agent; }

void TolvaDBAgent::Initialize(TolvaDBConfig& config) {
    State& s = S();
    std::lock_guard lock(lockObject);
    if (config.endPoint.empty()) config.endPoint = Constants::DEFAULT_END_POINT;
    if (!config.deviceID.empty()) s.agent->SetDeviceId(config.deviceID);
    if (!config.channel.empty()) s.agent->SetChannel(config.channel);
    if (!config.clientVersion.empty()) s.agent->SetPresetData(Constants::KEY_CLIENT_VERSION, config.clientVersion);
    if (config.oaidEnable) {
        switch (config.oaidType) {
            case TolvaOaidConfigType::CertFileName:
                SetOAIDFileName(config.oaidData);
                break;
            case TolvaOaidConfigType::CertData:
                SetOAIDFileData(config.oaidData);
                break;
        }
    }
    s.keyID = config.keyID;
    s.keySecret = config.keySecret;
    if (!config.abTestEndPoint.empty()) {
        if (g_abTestHostHandler) {
            g_abTestHostHandler(config.abTestEndPoint);
        } else {
            abtest::ABTestNetworkComponent::SetupHostObject();
            abtest::ABTestService::Instance().SetServerHost(config.abTestEndPoint);
        }
    }
    s.agent->Initialize(config.keyID, config.keySecret, config.endPoint);
}

void TolvaDBAgent::SetUserId(const std::string& userId) {
    State& s = S();
    s.userId = userId;
    s.agent->SetUserId(userId);
}

void TolvaDBAgent::SetAccountId(const std::string& accountId) {
    State& s = S();
    s.accountId = accountId;
    s.agent->SetAccountId(accountId);
}

void TolvaDBAgent::SetOpenId(const std::string& openId) { Agent().SetOpenId(openId); }
void TolvaDBAgent::SetChannel(const std::string& channel) { Agent().SetChannel(channel); }
void TolvaDBAgent::SetDeviceId(const std::string& deviceId) { Agent().SetDeviceId(deviceId); }
std::string TolvaDBAgent::GetDeviceId() { return Agent().GetDeviceId(); }
void TolvaDBAgent::SetReportInterval(int32_t interval) { Agent().SetReportInterval(interval); }
void TolvaDBAgent::SetReportLimit(int32_t limit) { Agent().SetReportLimit(limit); }
void TolvaDBAgent::SetSDKStatus(TolvaDBReportStatus status) { Agent().SetSDKStatus(status); }
void TolvaDBAgent::SetSDKSendType(TolvaDBReportType type) { Agent().SetSDKSendType(type); }
void TolvaDBAgent::Flush() { Agent().Flush(); }

void TolvaDBAgent::ReportEvent(const std::string& eventName, runtime::Json& jsonObject) {
    Agent().ReportEvent(eventName, jsonObject);
}

void TolvaDBAgent::ReportMutation(TolvaDBMutationType type, TolvaDBMutationOperate operate, runtime::Json& jsonObject) {
    Agent().ReportMutation(type, operate, jsonObject);
}

void TolvaDBAgent::SetOAIDFileData(const std::string& data) { Agent().SetOAIDCertInfo(data); }
void TolvaDBAgent::SetOAIDFileName(const std::string& name) { Agent().SetOAIDCertAssetName(name); }

void TolvaDBAgent::StartHeatMapAnalysis(float interval) { HeatMapService::Instance().StartAnalysis(interval); }
void TolvaDBAgent::SetHeatMapInterval(float interval) { HeatMapService::Instance().SetInterval(interval); }
void TolvaDBAgent::StopHeatMapAnalysis() { HeatMapService::Instance().StopAnalysis(); }
void TolvaDBAgent::AddHeatMapIgnoreScene(const std::string& sceneName) {
    HeatMapService::Instance().AddIgnoreScene(sceneName);
}
void TolvaDBAgent::RemoveHeatMapIgnoreScene(const std::string& sceneName) {
    HeatMapService::Instance().RemoveIgnoreScene(sceneName);
}
void TolvaDBAgent::AddHeatMapAllowedScene(const std::string& sceneName) {
    HeatMapService::Instance().AddAllowedScene(sceneName);
}
void TolvaDBAgent::RemoveHeatMapAllowedScene(const std::string& sceneName) {
    HeatMapService::Instance().RemoveAllowedScene(sceneName);
}
void TolvaDBAgent::HeatMapClearIgnoreScenes() { HeatMapService::Instance().ClearIgnoreScenes(); }
void TolvaDBAgent::HeatMapClearAllowedScenes() { HeatMapService::Instance().ClearAllowedScenes(); }

std::string TolvaDBAgent::AppType() { return S().appType; }
std::string TolvaDBAgent::KeyID() { return S().keyID; }
std::string TolvaDBAgent::KeySecret() { return S().keySecret; }
std::string TolvaDBAgent::UserId() { return S().userId; }
std::string TolvaDBAgent::AccountId() { return S().accountId; }

void TolvaDBAgent::EnsureCreated() { S(); }

bool TolvaDBAgent::created() {
    std::lock_guard lock(g_createMutex);
    return g_state != nullptr;
}

void TolvaDBAgent::SetABTestHostHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(lockObject);
    g_abTestHostHandler = std::move(handler);
}

void TolvaDBAgent::Reset() {
    std::unique_ptr<State> dropped;
    {
        std::lock_guard lock(g_createMutex);
        dropped = std::move(g_state);
    }
}

}  // namespace zantrel::tolvadb::bridge
