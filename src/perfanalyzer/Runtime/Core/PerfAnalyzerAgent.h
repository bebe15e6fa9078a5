#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Vector3.h"

namespace engine {
class Texture2D;
}

namespace zantrel::perfanalyzer {

// The analyzer's static facade, for the launcher and the game code. Main thread only.
//
// Before Init every operation does nothing, or answers as documented ("before Init"). Init
// starts in two stages: the host object and the remote configuration at once; the features
// only when the configuration arrives, within a later frame. Operations that forward to a
// feature are silent while that feature does not exist (closed by its switch, not made on
// this platform, or not part of this build). Never throws to the caller.
class PerfAnalyzerAgent {
public:
    static bool IsInit();
    // Once per process until Dispose; a second call is ignored. An empty token is logged as an
    // error and leaves the analyzer off.
    static void Init(const std::string& token, PerfAnalyzerToken::UploadTypeEnum upType, const std::string& scene,
                     bool showDebugConsole);
    static void Dispose();
    // The manager of this run, none when off.
    static std::shared_ptr<PerfAnalyzer> Manager();

    // Runs once at the end of start-up; ignored before Init.
    static void SetOnStartFeatureCallBack(std::function<void()> callBack);
    // Saves the current report now (at least 3 periods), then records the scene sign again.
    static void SaveReport();
    static void SetSceneSign(const std::string& scene);
    // Whether the live link is connected; false before Init.
    static bool IsStartLiveLink();
    static void EnabledSample(bool isTrue);
    static void BeginSample(const std::string& key);
    static void EndSample(const std::string& key);
    static void SetCustomRecorder(int hashCode, float value);
    static void NetworkIn(const std::string& sign, int byteCount);
    static void NetworkOut(const std::string& sign, int byteCount);
    static void SetPing(std::uint16_t ping);
    static void SetPhysicsPing(std::uint16_t ping);
    static void SetTag(const std::string& tag);
    static void SetLog(const std::string& info);
    // Run func in any case; measured and logged only once initialised.
    static void UseTimeLog(const std::string& tag, const std::function<void()>& func);
    static void UseMemoryLog(const std::string& tag, const std::function<void()>& func);
    static void UseMemoryLogHightLevel(const std::string& tag, const std::function<void()>& func);
    static void LoginScene(const std::string& scene);
    static void SetReportSign(const std::string& reportSign);
    static void SetPlayerId(const std::string& id);
    static void SetTestPlayerId(const std::string& id);
    static void SetQuality(const std::string& quality);
    static void SetGameVersion(const std::string& version);
    static void SetProfilerLevel(PerfAnalyzer::ProfilerLevelEnum value);
    static void SetBuildPackageName(const std::string& value);
    // Used memory in MB as the device reports it; 0 before Init.
    static int GetDeviceUseMemory();
    // The last closed period's frame rate; 0 before Init.
    static float GetFps();
    static void EnabledOnlyConsoleSaveReport(bool isAutoSave);
    static void SetLimitMinFramePack(int limitValue);
    static void EnabledSaveLog(bool isTrue);
    static void Enabledwarning(bool isTrue);
    static void UseMainThread();
    static void SetLuaMemory(int value);
    static void SetCustomLabel(const std::string& key, const std::string& value);
    static void SetCustomLabel(const std::string& key, int value);
    static void SetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota);
    static void SetAreaSize(int size);
    static void StartResourceAssetsCheck();
    // The device level 1 to 4, also before Init.
    static int GetDeviceLevel();
    static void AddListenerOutLossData(const std::string& id, std::function<void(std::uint16_t)> callBack);
    static void RemoveListenerOutLossData(const std::string& id);
    static void SetInNetIndex(const std::string& id, std::uint16_t inIndex);
    static void SetOutLossIndex(const std::string& id, std::uint16_t lossIndex);
    static void ScreenShot();
    // Adds a receiver of each capture: a new RGBA image of the screen's size, owned by the receiver.
    static void SetScreenShotCallBack(std::function<void(const std::shared_ptr<engine::Texture2D>&)> callBack);
    // {999, 60} before Init.
    static std::vector<int> GetSupportedRefresh();
    // The engine's target frame rate before Init.
    static int GetCurrentRefreshRate();
    static void SetFpsCustomBtn(const std::string& name, std::function<void(int)> callBack);
    static void ChangeFpsCustomBtnName(int id, const std::string& name);
};

}  // namespace zantrel::perfanalyzer
