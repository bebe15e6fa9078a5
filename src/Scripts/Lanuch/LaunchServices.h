#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "ILaunchAgents.h"
#include "ILaunchAnalyzer.h"
#include "ILaunchAssets.h"
#include "IHotUpdateRuntime.h"

namespace zantrel {

// Raised by a call into a neighbour that was not handed in. The launcher's task machinery turns it
// into the failure of the task that made the call: a boot task stays incomplete and the boot stops
// there; a launch task ends in the error dialog.
class MissingLaunchService : public std::runtime_error {
public:
    explicit MissingLaunchService(const std::string& what) : std::runtime_error(what + " not provided") {}
};

// The neighbours handed to Launch, which hands them on to the launch screen and, through it, to
// the launch tasks (the code-assembly tasks call the hot-update interpreter). Real() gives the real neighbours; tests and the client hand in their own (a
// decorator can derive from a real class and override one call). Main thread only.
struct LaunchServices {
    std::shared_ptr<ILaunchAgents> agents;
    std::shared_ptr<ILaunchAnalyzer> analyzer;
    std::shared_ptr<ILaunchAssets> assets;
    std::shared_ptr<IHotUpdateRuntime> hotUpdate;

    static LaunchServices Real();

    // The neighbour; MissingLaunchService when it was not handed in.
    ILaunchAgents& Agents() const;
    ILaunchAnalyzer& Analyzer() const;
    ILaunchAssets& Assets() const;
    IHotUpdateRuntime& HotUpdate() const;
};

// The real agents: TolvaPrivacyAgent, CrashReportSDKAgent, TolvaDBSDKAgent, GameLifecycleAgent.
class LaunchAgents : public ILaunchAgents {
public:
    void InitPrivacy(bool isRelease, std::function<void()> onCompleted) override;
    void InitCrashReport(const std::string& buildName, const std::string& gameVersion) override;
    void SetCrashReportUID(const std::string& uid) override;
    void SetAnalyticsEnabled(bool enabled) override;
    void InitAnalytics(bool isRelease) override;
    void SetAnalyticsUserId(const std::string& id) override;
    void ReportLoginLog(const std::string& stepName, int stepId) override;
    void ExecuteLifecycleAction(LifecycleAction action) override;
};

// The real analyzer facade: PerfAnalyzerAgent.
class LaunchAnalyzer : public ILaunchAnalyzer {
public:
    bool IsInit() override;
    void Init(const std::string& token, int upType, const std::string& scene, bool showDebugConsole) override;
    void BeginSample(const std::string& key) override;
    void EndSample(const std::string& key) override;
    void SetLog(const std::string& info) override;
    void SaveReport() override;
    void SetPlayerId(const std::string& id) override;
    void SetGameVersion(const std::string& version) override;
    void SetBuildPackageName(const std::string& name) override;
    void EnabledOnlyConsoleSaveReport(bool flag) override;
    void StartResourceAssetsCheck() override;
    void SetFpsCustomBtn(const std::string& name, std::function<void(int)> onPress) override;
    void SetOnStartFeatureCallBack(std::function<void()> callBack) override;
};

// The real asset layer: AssetManager, LodAssetUtil and GameServerUtil's asset versions.
class LaunchAssets : public ILaunchAssets {
public:
    void ClientInit() override;
    TemplatePtr LoadGameLanuchInfo() override;
    void LoadMain(std::function<void(TemplatePtr)> onLoaded) override;
    void InitSaveLocalPath(std::function<void()> onComplete) override;
    void SaveLocalManifest() override;
    bool UseCDNBundle() override;
    bool UseStreamingAssetsBundle() override;
    bool UseBuildBundle() override;
    void LodInit() override;
    int LodAssetType() override;
    void SetLodAssetType(int type) override;
    std::string ABBase() override;
    std::string ABDiff() override;
};

}  // namespace zantrel
