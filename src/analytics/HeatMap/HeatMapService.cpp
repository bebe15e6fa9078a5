#include "HeatMap/HeatMapService.h"

#include "GameObject.h"
#include "HeatMap/ScreenInputAnalysis.h"

namespace zantrel::tolvadb {

namespace {

std::unique_ptr<HeatMapService>& Slot() {
    static std::unique_ptr<HeatMapService> service;
    return service;
}

}  // namespace

HeatMapService& HeatMapService::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<HeatMapService>();
    slot->screenInputAnalysis();
    return *slot;
}

void HeatMapService::ResetForTests() { Slot().reset(); }

std::shared_ptr<ScreenInputAnalysis> HeatMapService::screenInputAnalysis() {
    auto tracker = screenInputAnalysis_.lock();
    if (engine::IsAlive(tracker)) return tracker;
    tracker = engine::GameObject::Create(kHostName)->AddComponent<ScreenInputAnalysis>();
    screenInputAnalysis_ = tracker;
    return tracker;
}

void HeatMapService::StartAnalysis(float interval) { screenInputAnalysis()->Activate(interval); }
void HeatMapService::StopAnalysis() { screenInputAnalysis()->Deactivate(); }
void HeatMapService::SetInterval(float interval) { screenInputAnalysis()->SetInterval(interval); }
void HeatMapService::AddIgnoreScene(const std::string& n) { screenInputAnalysis()->AddIgnoreScene(n); }
void HeatMapService::RemoveIgnoreScene(const std::string& n) { screenInputAnalysis()->RemoveIgnoreScene(n); }
void HeatMapService::ClearIgnoreScenes() { screenInputAnalysis()->ClearIgnoreScenes(); }
void HeatMapService::AddAllowedScene(const std::string& n) { screenInputAnalysis()->AddAllowedScene(n); }
void HeatMapService::RemoveAllowedScene(const std::string& n) { screenInputAnalysis()->RemoveAllowedScene(n); }
void HeatMapService::ClearAllowedScenes() { screenInputAnalysis()->ClearAllowedScenes(); }

}  // namespace zantrel::tolvadb
