#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Behaviour.h"
#include "ScreenOrientation.h"
#include "Vector2.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace zantrel::tolvadb {

class Throttler;

// The heat-map tracker: while active, each press of the primary pointer in an allowed scene is
// hit-tested against the UI first and the 3D scene (main camera, 1000 units, default layers)
// second, and the first hit is reported as "#page_btn_clicks" (HeatMapPoint). At most one tap
// per throttle interval gets through; the others are dropped. Nothing is logged. The screen size
// in the event is re-read only when the orientation changes. The main camera is taken once, at
// start; once destroyed it counts as none. Main thread.
class ScreenInputAnalysis : public engine::Behaviour {
public:
    static constexpr float kDefaultInterval = 0.25f;
    static constexpr float kMaxRayDistance = 1000.0f;

    // Switch on, with an interval (> 0) for the throttle; one given before the tracker started is
    // applied when it starts.
    void Activate(float interval);
    void Deactivate();
    // An interval of 0 or below changes nothing.
    void SetInterval(float interval);
    void AddIgnoreScene(const std::string& sceneName);
    void RemoveIgnoreScene(const std::string& sceneName);
    void ClearIgnoreScenes();
    void AddAllowedScene(const std::string& sceneName);
    void RemoveAllowedScene(const std::string& sceneName);
    void ClearAllowedScenes();
    void RefreshScreenSize();

    bool isActive() const { return isActive_; }
    float interval() const;
    const std::vector<std::string>& ignoreScenes() const { return ignoreScenes_; }
    const std::vector<std::string>& allowedScenes() const { return allowedScenes_; }

    // Hit-tests a position and reports it (the last step of a tap).
    void HandlePosition(engine::Vector2 position);

    // The label text of a rich-text label on the object, read through the type registry by the
    // build-set package and type names; empty when the package, the type, the component or its
    // "text" property is missing, or anything fails.
    static std::string GetRichLabelText(const engine::GameObject& target);
    // "Root->...->target".
    static std::string PathOf(const engine::GameObject& target);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool SceneAllowed() const;
    static std::string UiTextOf(const engine::GameObject& target);

    std::weak_ptr<engine::Camera> mainCamera_;
    bool isActive_ = false;
    std::shared_ptr<Throttler> inputThrottler_;
    bool isProcessing_ = true;
    std::vector<std::string> ignoreScenes_;
    std::vector<std::string> allowedScenes_;
    engine::ScreenOrientation lastOrientation_{};
    int lastScreenWidth_ = 0;
    int lastScreenHeight_ = 0;
    std::optional<float> pendingInterval_;  // given before the throttle existed
};

}  // namespace zantrel::tolvadb
