#include "Input/InputAction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Debug.h"
#include "Guid.h"
#include "Input/InputActionAsset.h"
#include "Input/InputActionMap.h"
#include "Input/InputControl.h"
#include "Input/InputDevice.h"
#include "Input/InputSystem.h"
#include "Time.h"
#include "Utf.h"

namespace engine {

namespace {

std::string NewId() {
    try {
        return runtime::Guid::NewGuid().ToString('D');
    } catch (const std::exception&) {
        return {};
    }
}

// A pressed button action releases below 75 % of the press point.
constexpr float kReleasePoint = 0.375f;

std::string Lower(std::string_view s) { return runtime::ToLowerInvariant(s); }

// "2DVector(mode=1)" -> kind "2dvector", mode 1.
void ParseComposite(std::string_view path, std::string& kind, int& mode) {
    std::size_t paren = path.find('(');
    kind = Lower(runtime::Trim(path.substr(0, paren)));
    mode = 0;
    if (paren == std::string_view::npos) return;
    std::string_view params = path.substr(paren + 1);
    std::size_t at = Lower(params).find("mode=");
    if (at != std::string::npos && at + 5 < params.size()) {
        char c = params[at + 5];
        if (c >= '0' && c <= '9') mode = c - '0';
    }
}

// "<Keyboard>/space", "/Mouse/leftButton", "*/press": (layout or device name, control path).
bool SplitPath(std::string_view path, std::string& deviceKey, bool& isLayout, std::string& controlPath) {
    path = runtime::Trim(path).empty() ? std::string_view{} : path;
    if (path.empty()) return false;
    if (path.front() == '<') {
        std::size_t close = path.find('>');
        if (close == std::string_view::npos) return false;
        deviceKey = std::string(path.substr(1, close - 1));
        isLayout = true;
        path.remove_prefix(close + 1);
    } else {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        std::size_t slash = path.find('/');
        deviceKey = std::string(path.substr(0, slash));
        isLayout = false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    }
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    controlPath = std::string(path);
    return !controlPath.empty();
}

}  // namespace

InputAction::InputAction(std::string name, InputActionType type, std::string binding, std::string interactions,
                         std::string processors, std::string expectedControlType)
    : name_(std::move(name)),
      id_(NewId()),
      type_(type),
      expectedControlType_(std::move(expectedControlType)),
      interactions_(std::move(interactions)),
      processors_(std::move(processors)) {
    if (!binding.empty()) AddBinding(std::move(binding));
}

InputAction::~InputAction() { InputSystem::UnregisterEnabled(this); }

const std::vector<InputBinding>& InputAction::bindingList() const { return map_ ? map_->bindings() : ownBindings_; }
std::vector<InputBinding>& InputAction::bindingList() { return map_ ? map_->mutableBindings() : ownBindings_; }

std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    const auto& all = bindingList();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const InputBinding& b = all[i];
        bool mine = map_ ? (runtime::EqualsIgnoreCaseAscii(b.action, name_) ||
                            (!id_.empty() && InputActionMap::IdMatches(id_, b.action)))
                         : true;
        if (b.isPartOfComposite) {
            // A part belongs to the composite before it.
            if (!out.empty() && (out.back().isComposite || out.back().isPartOfComposite) && mine) out.push_back(b);
            continue;
        }
        if (mine) out.push_back(b);
    }
    return out;
}

void InputAction::MarkUnevaluated() {
    evaluated_ = false;
    InputSystem::NoteActionChanged();
}

void InputAction::AddBinding(std::string path, std::string interactions, std::string processors) {
    InputBinding b;
    b.id = NewId();
    b.path = std::move(path);
    b.interactions = std::move(interactions);
    b.processors = std::move(processors);
    b.action = name_;
    bindingList().push_back(std::move(b));
    resolvedOnce_ = false;
    MarkUnevaluated();
}

void InputAction::AddCompositeBinding(std::string composite,
                                      const std::vector<std::pair<std::string, std::string>>& parts) {
    InputBinding c;
    c.id = NewId();
    c.path = std::move(composite);
    c.isComposite = true;
    c.action = name_;
    bindingList().push_back(std::move(c));
    for (const auto& [partName, path] : parts) {
        InputBinding p;
        p.id = NewId();
        p.name = partName;
        p.path = path;
        p.isPartOfComposite = true;
        p.action = name_;
        bindingList().push_back(std::move(p));
    }
    resolvedOnce_ = false;
    MarkUnevaluated();
}

void InputAction::Enable() {
    if (enabled()) return;
    InputSystem::EnsureInstalled();
    phase_ = InputActionPhase::Waiting;
    value_ = {};
    activeControl_ = nullptr;
    resolvedOnce_ = false;
    MarkUnevaluated();
    bool check = type_ == InputActionType::Value || initialStateCheck_;
    suppressUntilRest_ = !check && sample().magnitude > 0.0f;
    InputSystem::RegisterEnabled(this);
}

void InputAction::Disable() {
    if (!enabled()) return;
    MarkUnevaluated();
    InputSystem::UnregisterEnabled(this);
    bool inProgress = IsInProgress();
    phase_ = InputActionPhase::Disabled;
    if (inProgress) {
        value_ = {};
        InputActionCallbackContext c;
        c.action = this;
        c.phase = InputActionPhase::Canceled;
        c.time = InputSystem::currentTime();
        c.startTime = startTime_;
        c.control = activeControl_;
        releasedUpdate_ = InputSystem::updateCount();
        canceled.Invoke(c);
    }
    activeControl_ = nullptr;
}

bool InputAction::IsPressed() const {
    if (!enabled()) return false;
    return value_.magnitude() >= 0.5f;
}

bool InputAction::WasPressedThisFrame() const {
    return pressedUpdate_ != 0 && pressedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasReleasedThisFrame() const {
    return releasedUpdate_ != 0 && releasedUpdate_ == InputSystem::updateCount();
}
bool InputAction::WasPerformedThisFrame() const {
    return performedUpdate_ != 0 && performedUpdate_ == InputSystem::updateCount();
}

std::vector<InputControl*> InputAction::controls() {
    if (!resolvedOnce_ || resolvedGeneration_ != InputSystem::deviceGeneration()) resolve();
    std::vector<InputControl*> out;
    for (const Resolved& r : resolved_) {
        if (r.control) out.push_back(r.control);
        for (const Part& p : r.parts) out.insert(out.end(), p.controls.begin(), p.controls.end());
    }
    return out;
}

void InputAction::resolve() {
    resolved_.clear();
    resolvedGeneration_ = InputSystem::deviceGeneration();
    resolvedOnce_ = true;
    const InputActionAsset* asset = map_ ? map_->asset() : nullptr;
    auto allowed = [&](const InputBinding& b) {
        return !asset || !asset->bindingMask() || b.Matches(*asset->bindingMask()) || b.isComposite;
    };
    auto devices = InputSystem::devices();
    if (asset && asset->devices()) {
        const auto& only = *asset->devices();
        std::erase_if(devices, [&](InputDevice* d) { return std::find(only.begin(), only.end(), d) == only.end(); });
    }
    auto match = [&](const std::string& path, bool checkType) {
        std::vector<InputControl*> out;
        std::string deviceKey, controlPath;
        bool isLayout = false;
        if (!SplitPath(path, deviceKey, isLayout, controlPath)) return out;
        for (InputDevice* d : devices) {
            bool deviceOk = deviceKey == "*" || (isLayout ? d->MatchesLayout(deviceKey)
                                                          : runtime::EqualsIgnoreCaseAscii(d->name(), deviceKey));
            if (!deviceOk) continue;
            InputControl* c = d->TryGetControl(controlPath);
            if (!c) continue;
            if (checkType && !c->Matches(expectedControlType_)) continue;
            out.push_back(c);
        }
        return out;
    };
    for (const InputBinding& b : bindings()) {
        if (b.isComposite) {
            Resolved r;
            r.composite = true;
            ParseComposite(b.effectivePath(), r.compositeKind, r.mode);
            resolved_.push_back(std::move(r));
            continue;
        }
        if (b.isPartOfComposite) {
            if (resolved_.empty() || !resolved_.back().composite || !allowed(b)) continue;
            resolved_.back().parts.push_back({Lower(b.name), match(b.effectivePath(), false)});
            continue;
        }
        if (!allowed(b)) continue;
        for (InputControl* c : match(b.effectivePath(), true)) {
            Resolved r;
            r.control = c;
            resolved_.push_back(std::move(r));
        }
    }
}

bool InputAction::wantsVector() const {
    if (runtime::EqualsIgnoreCaseAscii(expectedControlType_, "Vector2") ||
        runtime::EqualsIgnoreCaseAscii(expectedControlType_, "Stick") ||
        runtime::EqualsIgnoreCaseAscii(expectedControlType_, "Dpad")) {
        return true;
    }
    return false;
}

InputAction::Sample InputAction::sample() {
    if (!resolvedOnce_ || resolvedGeneration_ != InputSystem::deviceGeneration()) resolve();
    Sample best;
    bool any = false;
    for (const Resolved& r : resolved_) {
        Sample s;
        if (r.control) {
            s.control = r.control;
            s.magnitude = r.control->EvaluateMagnitude();
            s.value = r.control->kind() == InputControl::Kind::Vector2 ? r.control->ReadVector2()
                                                                       : Vector2(r.control->ReadFloat(), 0.0f);
        } else {
            auto part = [&](std::string_view name, InputControl** acted, float* actedValue) {
                float v = 0.0f;
                for (const Part& p : r.parts) {
                    if (p.name != name) continue;
                    for (InputControl* c : p.controls) {
                        float cv = c->ReadFloat();
                        if (cv > v) v = cv;
                        if (cv > *actedValue) {
                            *actedValue = cv;
                            *acted = c;
                        }
                    }
                }
                return v;
            };
            InputControl* acted = nullptr;
            float actedValue = 0.0f;
            if (r.compositeKind == "1daxis") {
                float v = part("positive", &acted, &actedValue) - part("negative", &acted, &actedValue);
                s.value = {v, 0.0f};
                s.magnitude = std::fabs(v);
            } else {
                float up = part("up", &acted, &actedValue);
                float down = part("down", &acted, &actedValue);
                float left = part("left", &acted, &actedValue);
                float right = part("right", &acted, &actedValue);
                if (r.mode != 2) {
                    auto digital = [](float v) { return v >= 0.5f ? 1.0f : 0.0f; };
                    up = digital(up);
                    down = digital(down);
                    left = digital(left);
                    right = digital(right);
                }
                Vector2 v(right - left, up - down);
                if (r.mode == 0 && v.sqrMagnitude() > 0.0f) v = v.normalized();
                s.value = v;
                s.magnitude = v.magnitude();
            }
            s.control = acted;
        }
        if (!any || s.magnitude > best.magnitude) {
            best = s;
            any = true;
        }
    }
    return best;
}

void InputAction::raise(InputActionPhase phase, InputControl* control, Vector2 value) {
    InputActionCallbackContext c;
    c.action = this;
    c.phase = phase;
    c.time = InputSystem::currentTime();
    c.startTime = startTime_;
    c.control = control;
    c.value = value;
    switch (phase) {
        case InputActionPhase::Started:
            started.Invoke(c);
            break;
        case InputActionPhase::Performed:
            performed.Invoke(c);
            break;
        case InputActionPhase::Canceled:
            canceled.Invoke(c);
            break;
        default:
            break;
    }
}

void InputAction::Evaluate() {
    if (!enabled()) return;
    // Evaluating again on the values of the last evaluation reports nothing: skip it until a
    // control changes, a device comes or goes, or the action is enabled or rebound (each of
    // which clears evaluated_, also when done by a callback of this evaluation).
    const std::uint64_t version = InputControl::stateVersion();
    const std::uint64_t generation = InputSystem::deviceGeneration();
    if (evaluated_ && resolvedOnce_ && version == evaluatedVersion_ && generation == evaluatedGeneration_) return;
    evaluated_ = true;
    evaluatedVersion_ = version;
    evaluatedGeneration_ = generation;
    Sample s = sample();
    if (suppressUntilRest_) {
        if (s.magnitude > 0.0f) return;
        suppressUntilRest_ = false;
    }
    if (!wantsVector() && type_ != InputActionType::Value && s.value.y != 0.0f) s.value = {s.magnitude, 0.0f};
    const std::uint64_t update = InputSystem::updateCount();
    auto begin = [&] {
        startTime_ = InputSystem::currentTime();
        activeControl_ = s.control;
        value_ = s.value;
        pressedUpdate_ = update;
        phase_ = InputActionPhase::Started;
        raise(InputActionPhase::Started, s.control, s.value);
        if (!enabled()) return;
        performedUpdate_ = update;
        phase_ = InputActionPhase::Performed;
        raise(InputActionPhase::Performed, s.control, s.value);
    };
    auto cancel = [&] {
        value_ = {};
        releasedUpdate_ = update;
        InputControl* control = activeControl_;
        phase_ = InputActionPhase::Waiting;
        raise(InputActionPhase::Canceled, control, {});
        if (enabled()) activeControl_ = nullptr;
    };
    switch (type_) {
        case InputActionType::Button: {
            bool pressed = s.magnitude >= 0.5f;
            if (!IsInProgress() && pressed) {
                begin();
            } else if (IsInProgress() && s.magnitude < kReleasePoint) {
                cancel();
            } else if (IsInProgress()) {
                value_ = s.value;
            }
            break;
        }
        case InputActionType::Value: {
            bool actuated = s.magnitude > 0.0f;
            if (!IsInProgress()) {
                if (actuated) {
                    begin();
                    if (enabled() && phase_ == InputActionPhase::Performed) phase_ = InputActionPhase::Started;
                }
            } else if (!actuated) {
                cancel();
            } else if (s.value.x != value_.x || s.value.y != value_.y) {
                value_ = s.value;
                activeControl_ = s.control;
                performedUpdate_ = update;
                phase_ = InputActionPhase::Performed;
                raise(InputActionPhase::Performed, s.control, s.value);
                if (enabled() && phase_ == InputActionPhase::Performed) phase_ = InputActionPhase::Started;
            }
            break;
        }
        case InputActionType::PassThrough: {
            if (s.value.x != value_.x || s.value.y != value_.y) {
                value_ = s.value;
                activeControl_ = s.control;
                performedUpdate_ = update;
                phase_ = InputActionPhase::Performed;
                raise(InputActionPhase::Performed, s.control, s.value);
            }
            break;
        }
    }
}

void InputAction::ClearCallbacks() {
    started.Clear();
    performed.Clear();
    canceled.Clear();
}

std::string InputAction::ToString() const {
    std::string out = map_ ? map_->name() + "/" + name_ : name_;
    out += "[";
    bool first = true;
    for (const InputBinding& b : bindings()) {
        if (b.isComposite) continue;
        if (!first) out += ",";
        out += b.effectivePath();
        first = false;
    }
    return out + "]";
}

runtime::Json InputAction::ToJson() const {
    return runtime::Json{{"name", name_},
                         {"type", std::string(to_string(type_))},
                         {"id", id_},
                         {"expectedControlType", expectedControlType_},
                         {"processors", processors_},
                         {"interactions", interactions_},
                         {"initialStateCheck", initialStateCheck_}};
}

std::unique_ptr<InputAction> InputAction::FromJson(const runtime::Json& json, InputActionMap* map) {
    if (!json.is_object()) throw std::invalid_argument("an action is not an object");
    auto text = [&](const char* key) -> std::string {
        if (!json.contains(key) || json[key].is_null()) return {};
        if (!json[key].is_string())
            throw std::invalid_argument(std::string("action field \"") + key + "\" is not a string");
        return json[key].get<std::string>();
    };
    std::string name = text("name");
    if (name.empty()) throw std::invalid_argument("an action without a name");
    std::string typeName = text("type");
    auto type =
        typeName.empty() ? std::optional<InputActionType>(InputActionType::Value) : InputActionTypeFromName(typeName);
    if (!type) throw std::invalid_argument("action '" + name + "' has an unknown type '" + typeName + "'");
    auto action = std::make_unique<InputAction>(name, *type, std::string{}, text("interactions"), text("processors"),
                                                text("expectedControlType"));
    std::string id = text("id");
    if (!id.empty()) action->id_ = id;
    if (json.contains("initialStateCheck")) {
        if (!json["initialStateCheck"].is_boolean())
            throw std::invalid_argument("action '" + name + "': initialStateCheck is not a boolean");
        action->initialStateCheck_ = json["initialStateCheck"].get<bool>();
    }
    action->map_ = map;
    return action;
}

}  // namespace engine
