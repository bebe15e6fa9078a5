#pragma once

#include <functional>
#include <string>

namespace zantrel {

// What the launcher asks of the performance analyzer's facade (PerfAnalyzerAgent). Main thread only.
class ILaunchAnalyzer {
public:
    virtual ~ILaunchAnalyzer() = default;

    virtual bool IsInit() = 0;
    // upType is the analyzer's upload type (Default 0).
    virtual void Init(const std::string& token, int upType, const std::string& scene, bool showDebugConsole) = 0;
    virtual void BeginSample(const std::string& key) = 0;
    virtual void EndSample(const std::string& key) = 0;
    virtual void SetLog(const std::string& info) = 0;
    virtual void SaveReport() = 0;
    virtual void SetPlayerId(const std::string& id) = 0;
    virtual void SetGameVersion(const std::string& version) = 0;
    virtual void SetBuildPackageName(const std::string& name) = 0;
    virtual void EnabledOnlyConsoleSaveReport(bool flag) = 0;
    virtual void StartResourceAssetsCheck() = 0;
    // A custom button on the frame-rate panel of the debug console.
    virtual void SetFpsCustomBtn(const std::string& name, std::function<void(int)> onPress) = 0;
    // callBack runs once every analyzer feature has started.
    virtual void SetOnStartFeatureCallBack(std::function<void()> callBack) = 0;
};

}  // namespace zantrel
