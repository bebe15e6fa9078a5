#pragma once

#include <memory>
#include <string>

namespace zantrel::tolvadb {

class ScreenInputAnalysis;

// Owns the heat-map tracker: the object "[TolvaDB_ScreenInputAnalysis]" (kept across scene
// loads) with its ScreenInputAnalysis, made on first use (and again when it was destroyed),
// together with a UI event system when there is none. Main thread.
class HeatMapService {
public:
    static constexpr const char* kHostName = "[TolvaDB_ScreenInputAnalysis]";

    static HeatMapService& Instance();
    // Forgets the tracker (tests).
    static void ResetForTests();

    // The tracker, made when missing.
    std::shared_ptr<ScreenInputAnalysis> screenInputAnalysis();

    void StartAnalysis(float interval);
    void StopAnalysis();
    void SetInterval(float interval);
    void AddIgnoreScene(const std::string& sceneName);
    void RemoveIgnoreScene(const std::string& sceneName);
    void ClearIgnoreScenes();
    void AddAllowedScene(const std::string& sceneName);
    void RemoveAllowedScene(const std::string& sceneName);
    void ClearAllowedScenes();

private:
    std::weak_ptr<ScreenInputAnalysis> screenInputAnalysis_;
};

}  // namespace zantrel::tolvadb
