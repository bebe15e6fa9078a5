#include "Input/InputActionAsset.h"

#include <stdexcept>

#include "JsonUtil.h"
#include "Utf.h"

namespace engine {

InputActionAsset::InputActionAsset() = default;

InputActionAsset::~InputActionAsset() {
    // No callbacks from a destructor: their owners may be gone already.
    for (InputAction* a : actions()) a->ClearCallbacks();
    Disable();
}

std::shared_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json) {
    auto root = runtime::ParseJson(json);
    if (!root) throw std::invalid_argument("input action asset: not valid JSON");
    if (!root->is_object()) throw std::invalid_argument("input action asset: the root is not an object");
    auto asset = std::make_shared<InputActionAsset>();
    if (root->contains("name")) {
        if (!(*root)["name"].is_string()) throw std::invalid_argument("input action asset: \"name\" is not a string");
        asset->name_ = (*root)["name"].get<std::string>();
    }
    if (root->contains("maps")) {
        const auto& maps = (*root)["maps"];
        if (!maps.is_array()) throw std::invalid_argument("input action asset: \"maps\" is not an array");
        for (const auto& m : maps) {
            auto map = InputActionMap::FromJson(m, asset.get());
            if (asset->FindActionMap(map->name()))
                throw std::invalid_argument("input action asset: two maps named '" + map->name() + "'");
            asset->maps_.push_back(std::move(map));
        }
    }
    if (root->contains("controlSchemes")) {
        if (!(*root)["controlSchemes"].is_array())
            throw std::invalid_argument("input action asset: \"controlSchemes\" is not an array");
        asset->controlSchemes_ = (*root)["controlSchemes"];
    }
    return asset;
}

std::string InputActionAsset::ToJson() const {
    runtime::Json maps = runtime::Json::array();
    for (const auto& m : maps_) maps.push_back(m->ToJson());
    return runtime::Json{{"name", name_}, {"maps", maps}, {"controlSchemes", controlSchemes_}}.dump(4);
}

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
    std::vector<InputActionMap*> out;
    for (const auto& m : maps_) out.push_back(m.get());
    return out;
}

InputActionMap* InputActionAsset::AddActionMap(std::string name) {
    if (FindActionMap(name)) throw std::invalid_argument("input action asset: a map named '" + name + "' exists");
    auto map = std::make_unique<InputActionMap>(std::move(name));
    map->asset_ = this;
    maps_.push_back(std::move(map));
    return maps_.back().get();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& m : maps_) {
        if (runtime::EqualsIgnoreCaseAscii(m->name(), nameOrId)) return m.get();
    }
    for (const auto& m : maps_) {
        if (InputActionMap::IdMatches(m->id(), nameOrId)) return m.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument("Cannot find action map '" + std::string(nameOrId) + "' in '" + name_ + "'");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    std::size_t slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash))) {
            if (InputAction* a = map->FindAction(nameOrId.substr(slash + 1))) return a;
        }
    } else {
        for (const auto& m : maps_) {
            for (InputAction* a : m->actions()) {
                if (runtime::EqualsIgnoreCaseAscii(a->name(), nameOrId)) return a;
            }
        }
        for (const auto& m : maps_) {
            for (InputAction* a : m->actions()) {
                if (InputActionMap::IdMatches(a->id(), nameOrId)) return a;
            }
        }
    }
    if (throwIfNotFound)
        throw std::invalid_argument("Cannot find action '" + std::string(nameOrId) + "' in '" + name_ + "'");
    return nullptr;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    if (!action) return false;
    for (const auto& m : maps_) {
        for (InputAction* a : m->actions()) {
            if (a == action) return true;
        }
    }
    return false;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (const auto& m : maps_) {
        auto list = m->actions();
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (const auto& m : maps_) out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    return out;
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction** action) const {
    for (InputAction* a : actions()) {
        auto list = a->bindings();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].Matches(mask)) {
                if (action) *action = a;
                return static_cast<int>(i);
            }
        }
    }
    if (action) *action = nullptr;
    return -1;
}

void InputActionAsset::Enable() {
    if (destroyed_) return;
    for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
    for (const auto& m : maps_) {
        if (m->enabled()) return true;
    }
    return false;
}

void InputActionAsset::setBindingMask(std::optional<InputBinding> mask) {
    bindingMask_ = std::move(mask);
    invalidate();
}

void InputActionAsset::setDevices(std::optional<std::vector<InputDevice*>> devices) {
    devices_ = std::move(devices);
    invalidate();
}

void InputActionAsset::invalidate() {
    for (InputAction* a : actions()) a->InvalidateBindings();
}

void InputActionAsset::Destroy() {
    Disable();
    for (InputAction* a : actions()) a->ClearCallbacks();
    destroyed_ = true;
}

}  // namespace engine
