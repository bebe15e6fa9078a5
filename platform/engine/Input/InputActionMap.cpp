#include "Input/InputActionMap.h"

#include <stdexcept>

#include "Guid.h"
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

std::string_view StripBraces(std::string_view s) {
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}') return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

InputActionMap::InputActionMap(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {
    if (id_.empty()) id_ = NewId();
}

InputActionMap::~InputActionMap() {
    for (auto& a : actions_) {
        a->ClearCallbacks();
        a->Disable();
    }
}

std::vector<InputAction*> InputActionMap::actions() const {
    std::vector<InputAction*> out;
    out.reserve(actions_.size());
    for (const auto& a : actions_) out.push_back(a.get());
    return out;
}

bool InputActionMap::IdMatches(std::string_view id, std::string_view query) {
    if (id.empty() || query.empty()) return false;
    auto a = runtime::Guid::Parse(id);
    auto b = runtime::Guid::Parse(query);
    if (a && b) return *a == *b;
    return runtime::EqualsIgnoreCaseAscii(StripBraces(id), StripBraces(query));
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& a : actions_) {
        if (runtime::EqualsIgnoreCaseAscii(a->name(), nameOrId)) return a.get();
    }
    for (const auto& a : actions_) {
        if (IdMatches(a->id(), nameOrId)) return a.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument("Cannot find action '" + std::string(nameOrId) + "' in map '" + name_ + "'");
    return nullptr;
}

InputAction* InputActionMap::AddAction(std::string name, InputActionType type, std::string binding,
                                       std::string interactions, std::string processors,
                                       std::string expectedControlType) {
    if (FindAction(name)) throw std::invalid_argument("action '" + name + "' already exists in map '" + name_ + "'");
    auto action = std::make_unique<InputAction>(std::move(name), type, std::string{}, std::move(interactions),
                                                std::move(processors), std::move(expectedControlType));
    action->map_ = this;
    if (!binding.empty()) action->AddBinding(std::move(binding));
    actions_.push_back(std::move(action));
    return actions_.back().get();
}

void InputActionMap::Enable() {
    for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : actions_) a->Disable();
}

bool InputActionMap::enabled() const {
    for (const auto& a : actions_) {
        if (a->enabled()) return true;
    }
    return false;
}

runtime::Json InputActionMap::ToJson() const {
    runtime::Json actions = runtime::Json::array();
    for (const auto& a : actions_) actions.push_back(a->ToJson());
    runtime::Json bindings = runtime::Json::array();
    for (const auto& b : bindings_) bindings.push_back(b.ToJson());
    return runtime::Json{{"name", name_}, {"id", id_}, {"actions", actions}, {"bindings", bindings}};
}

std::unique_ptr<InputActionMap> InputActionMap::FromJson(const runtime::Json& json, InputActionAsset* asset) {
    if (!json.is_object()) throw std::invalid_argument("an action map is not an object");
    if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty()) {
        throw std::invalid_argument("an action map without a name");
    }
    std::string id = json.contains("id") && json["id"].is_string() ? json["id"].get<std::string>() : std::string{};
    auto map = std::make_unique<InputActionMap>(json["name"].get<std::string>(), id);
    map->asset_ = asset;
    if (json.contains("actions")) {
        if (!json["actions"].is_array())
            throw std::invalid_argument("map '" + map->name_ + "': \"actions\" is not an array");
        for (const auto& a : json["actions"]) {
            auto action = InputAction::FromJson(a, map.get());
            if (map->FindAction(action->name())) {
                throw std::invalid_argument("map '" + map->name_ + "' has two actions named '" + action->name() + "'");
            }
            map->actions_.push_back(std::move(action));
        }
    }
    if (json.contains("bindings")) {
        if (!json["bindings"].is_array())
            throw std::invalid_argument("map '" + map->name_ + "': \"bindings\" is not an array");
        for (const auto& b : json["bindings"]) map->bindings_.push_back(InputBinding::FromJson(b));
    }
    return map;
}

}  // namespace engine
