#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Runtime/Message/IAbsMessageDoc.h"

namespace engine {
class GameObject;
}

namespace zantrel::perfanalyzer {

class PerfAnalyzerHost;
class PerfanalyzerConfigManager;

// The analyzer's manager: owns the host object, the remote configuration and the features;
// cuts running time into sampling periods (closed by the first frame that begins more than
// 0.5 s after the previous close), counts them in FrameIndex and drives every feature once
// per engine frame. A report begins at start-up and anew after 8000 periods.
//
// Main thread only. The statics live for the whole process: a shut-down resets only the
// started flag, the period index, the frame rate, the running manager and the start-up
// callbacks. Create with std::make_shared (callbacks keep it alive while they run).
class PerfAnalyzer : public std::enable_shared_from_this<PerfAnalyzer> {
public:
    enum class ProfilerLevelEnum { LowLevel = 0, HighLevel = 1 };

    // Every feature: created when its switch is open, initialised with its class name as key,
    // started on the manager's first frame, stepped every frame with whether a period closes.
    class IFeature {
    public:
        virtual ~IFeature() = default;
        virtual void Init(PerfAnalyzer* manager, const std::string& key) = 0;
        virtual void Start() = 0;
        virtual void Clear() = 0;
        virtual void ReStart() = 0;
        virtual void ReStartEnd() = 0;
        virtual void Update(bool isChangeFrame) = 0;
        virtual void LateUpdate(bool isChangeFrame) = 0;
    };

    static constexpr double kPeriodSeconds = 0.5;
    static constexpr std::uint16_t kMaxFrameIndex = 8000;

    PerfAnalyzer();
    ~PerfAnalyzer();
    PerfAnalyzer(const PerfAnalyzer&) = delete;
    PerfAnalyzer& operator=(const PerfAnalyzer&) = delete;

    // Checks the token, creates the host object "[PerfAnalyzer]" and the remote configuration,
    // whose answer later starts the features (from its frame step) or shuts the analyzer down.
    void Init(const std::string& token, PerfAnalyzerToken::UploadTypeEnum upType, const std::string& scene,
              bool showDebugConsole);
    void Dispose();

    // Build setting: development builds also honour the heap-sampling switch.
    static bool IsDevelopment();
    static void SetIsDevelopment(bool value);

    // The running manager once started, else none.
    static PerfAnalyzer* Running();
    // The features have been started.
    static bool IsInit();
    static std::uint16_t FrameIndex();
    static float Fps();
    static float CountAllFps();
    // Average frame rate x100 over the closed periods; 1 while none is closed.
    static int AvgFps();
    static std::string DeviceModel();
    static std::int64_t GroupId();
    static std::string SceneSign();
    static std::string Quality();
    static std::string BuildPackageName();
    static ProfilerLevelEnum ProfilerLevel();
    // The tester id when one is stored, else the player id (the device model until set).
    static std::string PlayerId();
    // The game version, else the application version the device reports.
    static std::string GameVersion();

    static int CountAvgFps(float allFps, std::uint16_t index);
    // Seconds of the current report, at least 1; 0 when not started.
    static float GetReportUseTime();
    // A forced period, just before the report store writes a report.
    static void SaveFrameData();
    // A new report (the report store calls it after every save and clear).
    static void ALLReStart();
    static void UpdateLocalPlayerId();

    // Called on the main thread as a report ends: before a restart begins the next one, and at
    // shut-down while the features still hold the report. One observer; none to remove it.
    static void SetReportEndObserver(std::function<void()> observer);

    // Runs once, at the end of start-up; forgotten at shut-down.
    static void AddOnStartFeature(std::function<void()> callBack);
    static void OnLoginScene(const std::string& scene, bool isSaveReport);
    static void OnSetSceneSign(const std::string& scene);
    static void OnSetPlayerId(const std::string& id);
    static void OnSetTestPlayerId(const std::string& id);
    static void OnSetProfilerLevel(ProfilerLevelEnum value);
    static void SetGameVersion(const std::string& version);
    static void SetBuildPackageName(const std::string& value);
    static void SetQualitySign(const std::string& quality);
    // Back to the values at class initialisation (tests).
    static void ResetStatics();

    const std::vector<std::shared_ptr<IFeature>>& Features() const { return features_; }
    bool IsAllStart() const { return isAllStart_; }
    std::shared_ptr<PerfAnalyzerHost> Host() const { return host_; }
    std::shared_ptr<engine::GameObject> HostObject() const { return hostObj_; }
    const std::shared_ptr<PerfanalyzerConfigManager>& FuncManager() const { return funcManager_; }
    double ReportUseTime() const { return reportUseTime_; }

private:
    void StartFeature(const std::string& scene, bool showDebugConsole);
    void StartQuit();
    void InitFeature(bool showDebugConsole);
    void AddFeature(const std::string& sign);
    void OnUpdate(float delta);
    bool CheckFPS();
    void Start();
    void ReStart();
    void InitGroupId();
    template <class Step>
    void ForEachFeature(Step step);

    void OnClosePerfanalyzer(const IAbsMessageDoc& message);
    void OnGetProfilerLevel(const IAbsMessageDoc& message);
    void OnSetProfilerLevelMessage(const IAbsMessageDoc& message);

    std::shared_ptr<engine::GameObject> hostObj_;
    std::shared_ptr<PerfAnalyzerHost> host_;
    std::shared_ptr<PerfanalyzerConfigManager> funcManager_;
    double fpsLastInterval_ = 0.0;  // s on the engine's real-time clock
    double fpsFrames_ = 0.0;
    double reportUseTime_ = 0.0;
    double reportStartTime_ = 0.0;
    std::vector<std::shared_ptr<IFeature>> features_;
    bool isAllStart_ = false;
    bool started_ = false;
    bool disposed_ = false;
};

}  // namespace zantrel::perfanalyzer
