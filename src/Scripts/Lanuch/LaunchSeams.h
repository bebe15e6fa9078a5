#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "LifecycleAction.h"

namespace engine {
class Template;
}

namespace zantrel {

// The calls the launcher makes into its neighbours: the start-up agents, the analyzer's facade,
// the lifecycle agent, the asset layer, the level-of-detail setting and the game-info record.
// Every entry starts out as the real neighbour (no entry passes a task it cannot do); tests
// replace single entries with recording fakes and Reset puts the real ones back. Main thread only.
class LaunchSeams {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    // TolvaPrivacyAgent.Instance.Init(isRelease, onCompleted).
    std::function<void(bool isRelease, std::function<void()> onCompleted)> privacyInit;
    // CrashReportSDKAgent.Instance.Init(buildName, gameVersion) and SetUID(uid).
    std::function<void(const std::string& buildName, const std::string& gameVersion)> crashReportInit;
    std::function<void(const std::string& uid)> crashReportSetUid;
    // TolvaDBSDKAgent.Instance: enabled, Init(isRelease), SetUserId(id), ReportLoginLog(name, id).
    std::function<void(bool enabled)> analyticsSetEnabled;
    std::function<void(bool isRelease)> analyticsInit;
    std::function<void(const std::string& id)> analyticsSetUserId;
    std::function<void(const std::string& stepName, int stepId)> reportLoginLog;

    // PerfAnalyzerAgent (static facade).
    std::function<bool()> perfIsInit;
    std::function<void(const std::string& token, int upType, const std::string& scene, bool showDebugConsole)> perfInit;
    std::function<void(const std::string& key)> perfBeginSample;
    std::function<void(const std::string& key)> perfEndSample;
    std::function<void(const std::string& info)> perfSetLog;
    std::function<void()> perfSaveReport;
    std::function<void(const std::string& id)> perfSetPlayerId;
    std::function<void(const std::string& version)> perfSetGameVersion;
    std::function<void(const std::string& name)> perfSetBuildPackageName;
    std::function<void(bool flag)> perfEnabledOnlyConsoleSaveReport;
    std::function<void()> perfStartResourceAssetsCheck;
    std::function<void(const std::string& name, std::function<void(int)> onPress)> perfSetFpsCustomBtn;
    std::function<void(std::function<void()> callBack)> perfSetOnStartFeatureCallBack;

    // GameLifecycleAgent.ExecuteAction(action).
    std::function<void(LifecycleAction action)> executeLifecycleAction;

    // AssetManager: ClientInit, LoadGameLanuchInfo, LoadMain, InitSaveLocalPath, SaveLocalManifest and
    // the source switches.
    std::function<void()> assetClientInit;
    std::function<TemplatePtr()> loadGameLanuchInfo;
    std::function<void(std::function<void(TemplatePtr)> onLoaded)> loadMain;
    std::function<void(std::function<void()> onComplete)> initSaveLocalPath;
    std::function<void()> saveLocalManifest;
    std::function<bool()> useCDNBundle;
    std::function<bool()> useStreamingAssetsBundle;
    std::function<bool()> useBuildBundle;

    // LodAssetUtil: Init, LodAssetType (Base 0, Low 1), SetLodAssetType.
    std::function<void()> lodInit;
    std::function<int()> lodAssetType;
    std::function<void(int type)> setLodAssetType;

    // GameServerUtil.ABBase / ABDiff.
    std::function<std::string()> abBase;
    std::function<std::string()> abDiff;

    // The seams in use.
    static LaunchSeams& Current();
    // Every entry back to the real neighbour (tests).
    static void Reset();

private:
    LaunchSeams();
};

}  // namespace zantrel
