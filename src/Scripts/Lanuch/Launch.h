#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Behaviour.h"
#include "LaunchServices.h"

namespace zantrel {

class GameLaunchInfo;

// The boot object's behaviour in the client's first scene: fixes the build configuration, the
// player id and the render resolution, then runs the boot tasks one start per frame (privacy
// agreement, crash reports, analytics, analyzer, launch screen, and finally "LoadMain"). Its
// per-frame step also drives the launch screen and touch tracking for the whole run. Its calls into
// the neighbours go through the LaunchServices it was made with (the real ones by default), which
// it hands on to the launch screen. Main thread only.
class Launch : public engine::Behaviour {
public:
    // One boot task. Its samples and log line go to `analyzer`; without one the task fails.
    class Task {
    public:
        Task(std::string taskName, std::function<void()> action, bool autoComplete,
             std::shared_ptr<ILaunchAnalyzer> analyzer);
        virtual ~Task() = default;

        const std::string& taskName() const { return taskName_; }
        bool autoComplete() const { return autoComplete_; }
        bool IsCompleted() const { return isCompleted_; }
        void Completed() { isCompleted_ = true; }

        // Wraps the action in an analyzer sample and log line; a throwing action (or a missing
        // neighbour) is logged and leaves the task incomplete, which stops the boot queue.
        virtual void OnStart();

    private:
        std::string taskName_;
        std::function<void()> action_;
        bool autoComplete_;
        std::shared_ptr<ILaunchAnalyzer> analyzer_;
        bool isCompleted_ = false;
    };

    // With the real neighbours (as the type registry makes it).
    Launch();
    // With the neighbours given; one left out fails every task that calls it.
    explicit Launch(LaunchServices services);

    // Registers "Launch", "GameLaunchInfo" and the engine's UI, audio, camera and collider types
    // with the type registry, so templates can name them; at start-up, before the first scene
    // loads (again does nothing).
    static void RegisterComponentTypes();

    // The running boot object, none before its start.
    static std::shared_ptr<Launch> instance();
    // For the game code: removes the launch screen when a boot object exists.
    static void HideGameLanuchUI();

    void DestoryGameLanuchUI();
    void StartClient();
    void StartServer();
    void InitPlayerUID();
    // Render resolution = "ResolutionScale" (0.8 when missing or not in (0, 1]) times the screen.
    void ApplyResolution();
    void StandAloneScreenResolution() {}
    void FullScreenResolution() {}

    // Task actions.
    void InitTolvaPrivacy();
    void InitCrashReport();
    void InitTolvaDB();
    void InitPerfanalyzer();
    void InitGameLaunchInfo();
    void LoadMain();

    const LaunchServices& services() const { return services_; }
    const std::string& playerUid() const { return playerUid_; }
    const std::shared_ptr<GameLaunchInfo>& gameLanuchInfo() const { return gameLanuchInfo_; }
    const std::shared_ptr<Task>& curTask() const { return curTask_; }
    const std::deque<std::shared_ptr<Task>>& tasks() const { return tasks_; }

    static constexpr float kDefaultResolutionScale = 0.8f;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AddTask(std::string taskName, void (Launch::*action)(), bool autoComplete);
    void UpdateTask();
    void AddDebugButtons();

    LaunchServices services_;
    std::deque<std::shared_ptr<Task>> tasks_;
    std::shared_ptr<Task> curTask_;
    std::shared_ptr<GameLaunchInfo> gameLanuchInfo_;
    std::string playerUid_;
    // "LoadMain" is queued inside this frame's launch-screen step; it starts on the next frame.
    int holdUntilFrame_ = 0;
};

}  // namespace zantrel
