#include "LaunchSeams.h"

#include <utility>

#include "Content/Template.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"
#include "Scripts/Utils/SDKAgent/CrashReportSDKAgent.h"
#include "Scripts/Utils/SDKAgent/GameLifecycleAgent.h"
#include "Scripts/Utils/SDKAgent/TolvaDBSDKAgent.h"
#include "Scripts/Utils/SDKAgent/TolvaPrivacyAgent.h"

namespace zantrel {

LaunchSeams::LaunchSeams() {
    // Every entry is the real neighbour; tests replace single entries with recording fakes.
    privacyInit = [](bool isRelease, std::function<void()> onCompleted) {
        TolvaPrivacyAgent::Instance().Init(isRelease, std::move(onCompleted));
    };
    crashReportInit = [](const std::string& buildName, const std::string& gameVersion) {
        CrashReportSDKAgent::Instance().Init(buildName, gameVersion);
    };
    crashReportSetUid = [](const std::string& uid) { CrashReportSDKAgent::Instance().SetUID(uid); };
    analyticsSetEnabled = [](bool enabled) { TolvaDBSDKAgent::Instance().enabled = enabled; };
    analyticsInit = [](bool isRelease) { TolvaDBSDKAgent::Instance().Init(isRelease); };
    analyticsSetUserId = [](const std::string& id) { TolvaDBSDKAgent::Instance().SetUserId(id); };
    reportLoginLog = [](const std::string& stepName, int stepId) {
        TolvaDBSDKAgent::Instance().ReportLoginLog(stepName, static_cast<TolvaDBSDKAgent::LoginStep>(stepId));
    };

    using perfanalyzer::PerfAnalyzerAgent;
    perfIsInit = [] { return PerfAnalyzerAgent::IsInit(); };
    perfInit = [](const std::string& token, int upType, const std::string& scene, bool showDebugConsole) {
        PerfAnalyzerAgent::Init(token, static_cast<perfanalyzer::PerfAnalyzerToken::UploadTypeEnum>(upType), scene,
                                showDebugConsole);
    };
    perfBeginSample = [](const std::string& key) { PerfAnalyzerAgent::BeginSample(key); };
    perfEndSample = [](const std::string& key) { PerfAnalyzerAgent::EndSample(key); };
    perfSetLog = [](const std::string& info) { PerfAnalyzerAgent::SetLog(info); };
    perfSaveReport = [] { PerfAnalyzerAgent::SaveReport(); };
    perfSetPlayerId = [](const std::string& id) { PerfAnalyzerAgent::SetPlayerId(id); };
    perfSetGameVersion = [](const std::string& version) { PerfAnalyzerAgent::SetGameVersion(version); };
    perfSetBuildPackageName = [](const std::string& name) { PerfAnalyzerAgent::SetBuildPackageName(name); };
    perfEnabledOnlyConsoleSaveReport = [](bool flag) { PerfAnalyzerAgent::EnabledOnlyConsoleSaveReport(flag); };
    perfStartResourceAssetsCheck = [] { PerfAnalyzerAgent::StartResourceAssetsCheck(); };
    perfSetFpsCustomBtn = [](const std::string& name, std::function<void(int)> onPress) {
        PerfAnalyzerAgent::SetFpsCustomBtn(name, std::move(onPress));
    };
    perfSetOnStartFeatureCallBack = [](std::function<void()> callBack) {
        PerfAnalyzerAgent::SetOnStartFeatureCallBack(std::move(callBack));
    };

    executeLifecycleAction = [](LifecycleAction action) { GameLifecycleAgent::ExecuteAction(action); };

    assetClientInit = [] { AssetManager::ClientInit(); };
    loadGameLanuchInfo = [] { return AssetManager::LoadGameLanuchInfo(); };
    loadMain = [](std::function<void(TemplatePtr)> onLoaded) { AssetManager::LoadMain(std::move(onLoaded)); };
    initSaveLocalPath = [](std::function<void()> onComplete) { AssetManager::InitSaveLocalPath(onComplete); };
    saveLocalManifest = [] { AssetManager::SaveLocalManifest(); };
    useCDNBundle = [] { return AssetManager::UseCDNBundle(); };
    useStreamingAssetsBundle = [] { return AssetManager::UseStreamingAssetsBundle(); };
    useBuildBundle = [] { return AssetManager::UseBuildBundle(); };

    lodInit = [] { LodAssetUtil::Init(); };
    lodAssetType = [] { return static_cast<int>(LodAssetUtil::LodAssetType()); };
    setLodAssetType = [](int type) { LodAssetUtil::SetLodAssetType(static_cast<LodAssetUtil::LodAssetEnum>(type)); };

    abBase = [] { return GameServerUtil::ABBase(); };
    abDiff = [] { return GameServerUtil::ABDiff(); };
}

LaunchSeams& LaunchSeams::Current() {
    static LaunchSeams seams;
    return seams;
}

void LaunchSeams::Reset() { Current() = LaunchSeams(); }

}  // namespace zantrel
