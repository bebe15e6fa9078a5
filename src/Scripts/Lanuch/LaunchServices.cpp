#include "LaunchServices.h"

#include <utility>

#include "Content/Template.h"
#include "HotUpdateRuntime.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"
#include "Scripts/Utils/SDKAgent/CrashReportSDKAgent.h"
#include "Scripts/Utils/SDKAgent/GameLifecycleAgent.h"
#include "Scripts/Utils/SDKAgent/TolvaDBSDKAgent.h"
#include "Scripts/Utils/SDKAgent/TolvaPrivacyAgent.h"

namespace zantrel {

LaunchServices LaunchServices::Real() {
    return {std::make_shared<LaunchAgents>(), std::make_shared<LaunchAnalyzer>(), std::make_shared<LaunchAssets>(),
            std::make_shared<HotUpdateRuntime>()};
}

ILaunchAgents& LaunchServices::Agents() const {
    if (!agents) throw MissingLaunchService("launch agents");
    return *agents;
}

ILaunchAnalyzer& LaunchServices::Analyzer() const {
    if (!analyzer) throw MissingLaunchService("launch analyzer");
    return *analyzer;
}

ILaunchAssets& LaunchServices::Assets() const {
    if (!assets) throw MissingLaunchService("launch asset layer");
    return *assets;
}

IHotUpdateRuntime& LaunchServices::HotUpdate() const {
    if (!hotUpdate) throw MissingLaunchService("hot-update interpreter");
    return *hotUpdate;
}

// Agents ------------------------------------------------------------------------------------------

void LaunchAgents::InitPrivacy(bool isRelease, std::function<void()> onCompleted) {
    TolvaPrivacyAgent::Instance().Init(isRelease, std::move(onCompleted));
}
void LaunchAgents::InitCrashReport(const std::string& buildName, const std::string& gameVersion) {
    CrashReportSDKAgent::Instance().Init(buildName, gameVersion);
}
void LaunchAgents::SetCrashReportUID(const std::string& uid) { CrashReportSDKAgent::Instance().SetUID(uid); }
void LaunchAgents::SetAnalyticsEnabled(bool enabled) { TolvaDBSDKAgent::Instance().enabled = enabled; }
void LaunchAgents::InitAnalytics(bool isRelease) { TolvaDBSDKAgent::Instance().Init(isRelease); }
void LaunchAgents::SetAnalyticsUserId(const std::string& id) { TolvaDBSDKAgent::Instance().SetUserId(id); }
void LaunchAgents::ReportLoginLog(const std::string& stepName, int stepId) {
    TolvaDBSDKAgent::Instance().ReportLoginLog(stepName, static_cast<TolvaDBSDKAgent::LoginStep>(stepId));
}
void LaunchAgents::ExecuteLifecycleAction(LifecycleAction action) { GameLifecycleAgent::ExecuteAction(action); }

// Analyzer ----------------------------------------------------------------------------------------

using perfanalyzer::PerfAnalyzerAgent;

bool LaunchAnalyzer::IsInit() { return PerfAnalyzerAgent::IsInit(); }
void LaunchAnalyzer::Init(const std::string& token, int upType, const std::string& scene, bool showDebugConsole) {
    PerfAnalyzerAgent::Init(token, static_cast<perfanalyzer::PerfAnalyzerToken::UploadTypeEnum>(upType), scene,
                            showDebugConsole);
}
void LaunchAnalyzer::BeginSample(const std::string& key) { PerfAnalyzerAgent::BeginSample(key); }
void LaunchAnalyzer::EndSample(const std::string& key) { PerfAnalyzerAgent::EndSample(key); }
void LaunchAnalyzer::SetLog(const std::string& info) { PerfAnalyzerAgent::SetLog(info); }
void LaunchAnalyzer::SaveReport() { PerfAnalyzerAgent::SaveReport(); }
void LaunchAnalyzer::SetPlayerId(const std::string& id) { PerfAnalyzerAgent::SetPlayerId(id); }
void LaunchAnalyzer::SetGameVersion(const std::string& version) { PerfAnalyzerAgent::SetGameVersion(version); }
void LaunchAnalyzer::SetBuildPackageName(const std::string& name) { PerfAnalyzerAgent::SetBuildPackageName(name); }
void LaunchAnalyzer::EnabledOnlyConsoleSaveReport(bool flag) { PerfAnalyzerAgent::EnabledOnlyConsoleSaveReport(flag); }
void LaunchAnalyzer::StartResourceAssetsCheck() { PerfAnalyzerAgent::StartResourceAssetsCheck(); }
void LaunchAnalyzer::SetFpsCustomBtn(const std::string& name, std::function<void(int)> onPress) {
    PerfAnalyzerAgent::SetFpsCustomBtn(name, std::move(onPress));
}
void LaunchAnalyzer::SetOnStartFeatureCallBack(std::function<void()> callBack) {
    PerfAnalyzerAgent::SetOnStartFeatureCallBack(std::move(callBack));
}

// Asset layer -------------------------------------------------------------------------------------

void LaunchAssets::ClientInit() { AssetManager::ClientInit(); }
LaunchAssets::TemplatePtr LaunchAssets::LoadGameLanuchInfo() { return AssetManager::LoadGameLanuchInfo(); }
void LaunchAssets::LoadMain(std::function<void(TemplatePtr)> onLoaded) { AssetManager::LoadMain(std::move(onLoaded)); }
void LaunchAssets::InitSaveLocalPath(std::function<void()> onComplete) {
    AssetManager::InitSaveLocalPath(std::move(onComplete));
}
void LaunchAssets::SaveLocalManifest() { AssetManager::SaveLocalManifest(); }
bool LaunchAssets::UseCDNBundle() { return AssetManager::UseCDNBundle(); }
bool LaunchAssets::UseStreamingAssetsBundle() { return AssetManager::UseStreamingAssetsBundle(); }
bool LaunchAssets::UseBuildBundle() { return AssetManager::UseBuildBundle(); }
void LaunchAssets::LodInit() { LodAssetUtil::Init(); }
int LaunchAssets::LodAssetType() { return static_cast<int>(LodAssetUtil::LodAssetType()); }
void LaunchAssets::SetLodAssetType(int type) {
    LodAssetUtil::SetLodAssetType(static_cast<LodAssetUtil::LodAssetEnum>(type));
}
std::string LaunchAssets::ABBase() { return GameServerUtil::ABBase(); }
std::string LaunchAssets::ABDiff() { return GameServerUtil::ABDiff(); }

}  // namespace zantrel
