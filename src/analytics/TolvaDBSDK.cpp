#include "TolvaDBSDK.h"

#include <mutex>
#include <utility>
#include <vector>

#include "internal/Agent/TolvaDBAgent.h"

namespace zantrel::tolvadb {

namespace {

struct Subscription {
    TolvaDBSDK::Token token;
    TolvaDBSDK::InitCompletedHandler handler;
};

std::mutex g_eventMutex;
std::vector<Subscription> g_onInitCompleted;
TolvaDBSDK::Token g_lastToken = 0;

}  // namespace

void TolvaDBSDK::Initialize(TolvaDBConfig& config) { bridge::TolvaDBAgent::Initialize(config); }

void TolvaDBSDK::Initialize(const std::string& keyID, const std::string& keySecret) {
    TolvaDBConfig config(keyID, keySecret);
    bridge::TolvaDBAgent::Initialize(config);
}

void TolvaDBSDK::Initialize(const std::string& keyID, const std::string& keySecret, const std::string& endPoint) {
    TolvaDBConfig config(keyID, keySecret);
    config.endPoint = endPoint;
    bridge::TolvaDBAgent::Initialize(config);
}

TolvaDBSDK::Token TolvaDBSDK::AddOnInitCompleted(InitCompletedHandler handler) {
    if (!handler) return 0;
    std::lock_guard lock(g_eventMutex);
    g_onInitCompleted.push_back({++g_lastToken, std::move(handler)});
    return g_lastToken;
}

bool TolvaDBSDK::RemoveOnInitCompleted(Token token) {
    std::lock_guard lock(g_eventMutex);
    for (auto it = g_onInitCompleted.begin(); it != g_onInitCompleted.end(); ++it) {
        if (it->token == token) {
            g_onInitCompleted.erase(it);
            return true;
        }
    }
    return false;
}

void TolvaDBSDK::AttackInitEvent(bool isSuccess, const std::string& message) {
    std::vector<Subscription> snapshot;
    {
        std::lock_guard lock(g_eventMutex);
        snapshot = g_onInitCompleted;
    }
    for (const auto& s : snapshot) s.handler(isSuccess, message);
}

void TolvaDBSDK::ClearInitCompletedForTests() {
    std::lock_guard lock(g_eventMutex);
    g_onInitCompleted.clear();
}

void TolvaDBSDK::SetSDKStatus(TolvaDBReportStatus status) { bridge::TolvaDBAgent::SetSDKStatus(status); }

void TolvaDBSDK::SetSDKStatus(pc::EnumConstants::DBSDK_STATUS_ENUM status) {
    using E = pc::EnumConstants::DBSDK_STATUS_ENUM;
    switch (status) {
        case E::DEFAULT:
            SetSDKStatus(TolvaDBReportStatus::Default);
            break;
        case E::STOP_COLLECT:
            SetSDKStatus(TolvaDBReportStatus::StopCollect);
            break;
        case E::ONLY_COLLECT:
            SetSDKStatus(TolvaDBReportStatus::OnlyCollect);
            break;
    }
}

void TolvaDBSDK::SetSDKSendType(TolvaDBReportType type) { bridge::TolvaDBAgent::SetSDKSendType(type); }

void TolvaDBSDK::SetSDKSendType(pc::EnumConstants::DBSDK_SEND_TYPE_ENUM sendType) {
    using E = pc::EnumConstants::DBSDK_SEND_TYPE_ENUM;
    switch (sendType) {
        case E::DELAY:
            SetSDKSendType(TolvaDBReportType::Delay);
            break;
        case E::NOW:
            SetSDKSendType(TolvaDBReportType::Now);
            break;
    }
}

void TolvaDBSDK::SetUserId(const std::string& userId) {
    if (userId.empty()) {
        ClearUserId();
        return;
    }
    bridge::TolvaDBAgent::SetUserId(userId);
}

void TolvaDBSDK::ClearUserId() { bridge::TolvaDBAgent::SetUserId(std::string()); }

void TolvaDBSDK::SetAccountId(const std::string& accountId) {
    if (accountId.empty()) {
        ClearAccountId();
        return;
    }
    bridge::TolvaDBAgent::SetAccountId(accountId);
}

void TolvaDBSDK::ClearAccountId() { bridge::TolvaDBAgent::SetAccountId(std::string()); }

void TolvaDBSDK::SetOpenId(const std::string& openId) {
    if (openId.empty()) {
        ClearOpenId();
        return;
    }
    bridge::TolvaDBAgent::SetOpenId(openId);
}

void TolvaDBSDK::ClearOpenId() { bridge::TolvaDBAgent::SetOpenId(std::string()); }

std::string TolvaDBSDK::GetDeviceId() { return bridge::TolvaDBAgent::GetDeviceId(); }
void TolvaDBSDK::SetReportInterval(int32_t interval) { bridge::TolvaDBAgent::SetReportInterval(interval); }
void TolvaDBSDK::SetReportLimit(int32_t limit) { bridge::TolvaDBAgent::SetReportLimit(limit); }
std::string TolvaDBSDK::GetAppType() { return bridge::TolvaDBAgent::AppType(); }
void TolvaDBSDK::Flush() { bridge::TolvaDBAgent::Flush(); }
void TolvaDBSDK::Reset() { bridge::TolvaDBAgent::EnsureCreated(); }

void TolvaDBSDK::StartHeatMapAnalysis(float interval) { bridge::TolvaDBAgent::StartHeatMapAnalysis(interval); }
void TolvaDBSDK::SetHeatMapInterval(float interval) { bridge::TolvaDBAgent::SetHeatMapInterval(interval); }
void TolvaDBSDK::StopHeatMapAnalysis() { bridge::TolvaDBAgent::StopHeatMapAnalysis(); }
void TolvaDBSDK::AddHeatMapIgnoreScene(const std::string& sceneName) {
    bridge::TolvaDBAgent::AddHeatMapIgnoreScene(sceneName);
}
void TolvaDBSDK::RemoveHeatMapIgnoreScene(const std::string& sceneName) {
    bridge::TolvaDBAgent::RemoveHeatMapIgnoreScene(sceneName);
}
void TolvaDBSDK::AddHeatMapAllowedScene(const std::string& sceneName) {
    bridge::TolvaDBAgent::AddHeatMapAllowedScene(sceneName);
}
void TolvaDBSDK::RemoveHeatMapAllowedScene(const std::string& sceneName) {
    bridge::TolvaDBAgent::RemoveHeatMapAllowedScene(sceneName);
}
void TolvaDBSDK::HeatMapClearIgnoreScenes() { bridge::TolvaDBAgent::HeatMapClearIgnoreScenes(); }
void TolvaDBSDK::HeatMapClearAllowedScenes() { bridge::TolvaDBAgent::HeatMapClearAllowedScenes(); }

}  // namespace zantrel::tolvadb
