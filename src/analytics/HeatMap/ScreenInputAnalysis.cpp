#include "HeatMap/ScreenInputAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Camera.h"
#include "GameObject.h"
#include "HeatMap/HeatMapPoint.h"
#include "Input/Input.h"
#include "Physics/Collider.h"
#include "Physics/Physics.h"
#include "SceneManager.h"
#include "Screen.h"
#include "TDBEvent.h"
#include "Transform.h"
#include "TypeRegistry.h"
#include "UI/EventSystem.h"
#include "UI/InputField.h"
#include "UI/StandaloneInputModule.h"
#include "UI/Text.h"
#include "internal/Utils/Throttler.h"

#ifndef TOLVADB_RICH_LABEL_PACKAGE
#define TOLVADB_RICH_LABEL_PACKAGE ""
#endif
#ifndef TOLVADB_RICH_LABEL_TYPE
#define TOLVADB_RICH_LABEL_TYPE ""
#endif

namespace zantrel::tolvadb {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void AddUnique(std::vector<std::string>& list, const std::string& name) {
    if (!Contains(list, name)) list.push_back(name);
}

void RemoveName(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

// Toward zero, kept inside the 32-bit range.
int32_t Truncate(float value) {
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(t, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The object is an input field, or the text or placeholder of one: what it shows may be what the
// player typed.
bool IsInputFieldPart(const engine::GameObject& target) {
    auto field = target.GetComponentInParent<engine::InputField>(true);
    if (!field) return false;
    if (field->gameObject().get() == &target) return true;
    auto text = field->textComponent();
    auto placeholder = field->placeholder();
    return (text && text->gameObject().get() == &target) || (placeholder && placeholder->gameObject().get() == &target);
}

std::string ActiveSceneName() {
    auto scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
}

}  // namespace

void ScreenInputAnalysis::Awake() {
    if (!engine::EventSystem::current()) {
        auto events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        engine::Object::DontDestroyOnLoad(events);
    }
    engine::Object::DontDestroyOnLoad(gameObject());
}

void ScreenInputAnalysis::Start() {
    lastOrientation_ = engine::Screen::orientation();
    lastScreenWidth_ = engine::Screen::width();
    lastScreenHeight_ = engine::Screen::height();
    mainCamera_ = engine::Camera::main();
    std::weak_ptr<ScreenInputAnalysis> self = std::static_pointer_cast<ScreenInputAnalysis>(shared_from_this());
    inputThrottler_ = Throttler::Create(kDefaultInterval, [self] {
        if (auto tracker = self.lock()) tracker->isProcessing_ = true;
    });
    // The interval of a start asked for before the throttle existed.
    if (pendingInterval_) inputThrottler_->throttleDuration = *pendingInterval_;
    pendingInterval_.reset();
}

void ScreenInputAnalysis::Update() {
    if (engine::Screen::orientation() != lastOrientation_) {
        lastOrientation_ = engine::Screen::orientation();
        RefreshScreenSize();
    }
    if (!isProcessing_ && inputThrottler_) inputThrottler_->Recover();
    if (!isActive_ || !engine::Input::GetMouseButtonDown(0) || !isProcessing_) return;
    if (!SceneAllowed()) return;
    isProcessing_ = false;
    if (inputThrottler_) inputThrottler_->Call();
    const auto position = engine::Input::mousePosition();
    HandlePosition({position.x, position.y});
}

bool ScreenInputAnalysis::SceneAllowed() const {
    const std::string scene = ActiveSceneName();
    if (Contains(ignoreScenes_, scene)) return false;
    return allowedScenes_.empty() || Contains(allowedScenes_, scene);
}

void ScreenInputAnalysis::HandlePosition(engine::Vector2 position) {
    if (std::min(position.x, position.y) < 0.0f) return;
    HeatMapPoint point;
    point.ScreenWidth = lastScreenWidth_;
    point.ScreenHeight = lastScreenHeight_;
    point.X = Truncate(position.x);
    point.Y = Truncate(position.y);
    point.PageName = ActiveSceneName();

    std::shared_ptr<engine::GameObject> target;
    if (auto* events = engine::EventSystem::current()) {
        engine::PointerEventData data(events);
        data.position = position;
        data.pressPosition = position;
        data.delta = engine::Vector2{0.0f, 0.0f};
        std::vector<engine::RaycastResult> results;
        events->RaycastAll(data, results);
        if (!results.empty() && engine::IsAlive(results.front().gameObject)) {
            target = results.front().gameObject;
            point.NodeText = UiTextOf(*target);
        }
    }
    if (!target) {
        auto camera = mainCamera_.lock();
        if (!engine::IsAlive(camera) || !engine::IsAlive(camera->gameObject())) return;
        const engine::Ray ray = camera->ScreenPointToRay({position.x, position.y, 0.0f});
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(ray, hit, kMaxRayDistance, engine::Physics::DefaultRaycastLayers)) return;
        target = hit.collider ? hit.collider->gameObject() : nullptr;
        if (!engine::IsAlive(target)) return;
    }
    point.NodePath = PathOf(*target);
    TDBEvent::ReportEvent(point.Name, point.ToJson());
}

std::string ScreenInputAnalysis::UiTextOf(const engine::GameObject& target) {
    // Typed text stays out of analytics.
    if (IsInputFieldPart(target)) return std::string();
    std::string text;
    if (auto label = target.GetComponent<engine::Text>()) text = label->text();
    if (std::string rich = GetRichLabelText(target); !rich.empty()) text = std::move(rich);
    return text;
}

std::string ScreenInputAnalysis::GetRichLabelText(const engine::GameObject& target) {
    try {
        const std::string package = TOLVADB_RICH_LABEL_PACKAGE;
        const std::string type = TOLVADB_RICH_LABEL_TYPE;
        if (package.empty() || type.empty() || !engine::TypeRegistry::HasPackage(package)) return std::string();
        const std::string typeName = package + "." + type;
        if (!engine::TypeRegistry::Contains(typeName)) return std::string();
        auto component = target.GetComponent(typeName);
        if (!component) return std::string();
        return engine::TypeRegistry::ReadProperty(typeName, *component, "text").value_or(std::string());
    } catch (...) {
        return std::string();
    }
}

std::string ScreenInputAnalysis::PathOf(const engine::GameObject& target) {
    std::string path = target.name();
    for (auto parent = target.transform()->parent(); parent; parent = parent->parent())
        path = parent->name() + "->" + path;
    return path;
}

void ScreenInputAnalysis::Activate(float interval) {
    SetInterval(interval);
    isActive_ = true;
}

void ScreenInputAnalysis::Deactivate() { isActive_ = false; }

void ScreenInputAnalysis::SetInterval(float interval) {
    if (!(interval > 0.0f)) return;
    if (inputThrottler_)
        inputThrottler_->throttleDuration = interval;
    else
        pendingInterval_ = interval;
}

float ScreenInputAnalysis::interval() const {
    if (inputThrottler_) return inputThrottler_->throttleDuration;
    return pendingInterval_.value_or(kDefaultInterval);
}

void ScreenInputAnalysis::AddIgnoreScene(const std::string& sceneName) { AddUnique(ignoreScenes_, sceneName); }
void ScreenInputAnalysis::RemoveIgnoreScene(const std::string& sceneName) { RemoveName(ignoreScenes_, sceneName); }
void ScreenInputAnalysis::ClearIgnoreScenes() { ignoreScenes_.clear(); }
void ScreenInputAnalysis::AddAllowedScene(const std::string& sceneName) { AddUnique(allowedScenes_, sceneName); }
void ScreenInputAnalysis::RemoveAllowedScene(const std::string& sceneName) { RemoveName(allowedScenes_, sceneName); }
void ScreenInputAnalysis::ClearAllowedScenes() { allowedScenes_.clear(); }

void ScreenInputAnalysis::RefreshScreenSize() {
    lastScreenWidth_ = engine::Screen::width();
    lastScreenHeight_ = engine::Screen::height();
}

}  // namespace zantrel::tolvadb
