#include "TypeRegistry.h"

#include <map>
#include <mutex>

#include "Component.h"
#include "Debug.h"

namespace engine {

namespace {

struct Entry {
    std::type_index type;
    TypeRegistry::Factory factory;
    std::map<std::string, TypeRegistry::PropertyGetter, std::less<>> properties;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> byName;
};

// Never destroyed: registrations of loaded modules are removed by static destructors that may run
// after this file's statics would be gone.
Registry& R() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

void TypeRegistry::Register(std::string name, std::type_index type, Factory factory) {
    bool replaced = false;
    {
        std::lock_guard lock(R().mutex);
        auto [it, inserted] = R().byName.insert_or_assign(name, Entry{type, std::move(factory), {}});
        replaced = !inserted;
    }
    if (replaced) Debug::LogWarning("TypeRegistry: '" + name + "' registered again; the new type replaces the old");
}

bool TypeRegistry::Unregister(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it == R().byName.end()) return false;
    R().byName.erase(it);
    return true;
}

bool TypeRegistry::Contains(std::string_view name) {
    std::lock_guard lock(R().mutex);
    return R().byName.find(name) != R().byName.end();
}

std::shared_ptr<Component> TypeRegistry::Create(std::string_view name) {
    Factory factory;
    {
        std::lock_guard lock(R().mutex);
        auto it = R().byName.find(name);
        if (it == R().byName.end()) return nullptr;
        factory = it->second.factory;
    }
    if (!factory) return nullptr;
    try {
        return factory();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
    return nullptr;
}

std::vector<std::string> TypeRegistry::Names() {
    std::lock_guard lock(R().mutex);
    std::vector<std::string> out;
    for (const auto& [name, entry] : R().byName) out.push_back(name);
    return out;
}

std::optional<std::string> TypeRegistry::NameOf(std::type_index type) {
    std::lock_guard lock(R().mutex);
    for (const auto& [name, entry] : R().byName) {
        if (entry.type == type) return name;
    }
    return std::nullopt;
}

std::optional<std::type_index> TypeRegistry::TypeOf(std::string_view name) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(name);
    if (it == R().byName.end()) return std::nullopt;
    return it->second.type;
}

void TypeRegistry::Clear() {
    std::lock_guard lock(R().mutex);
    R().byName.clear();
}

void TypeRegistry::RegisterProperty(std::string_view typeName, std::string property, PropertyGetter getter) {
    std::lock_guard lock(R().mutex);
    auto it = R().byName.find(typeName);
    if (it == R().byName.end()) return;
    it->second.properties.insert_or_assign(std::move(property), std::move(getter));
}

std::optional<std::string> TypeRegistry::ReadProperty(std::string_view typeName, const Component& component,
                                                      std::string_view property) {
    PropertyGetter getter;
    {
        std::lock_guard lock(R().mutex);
        auto it = R().byName.find(typeName);
        if (it == R().byName.end() || it->second.type != std::type_index(typeid(component))) return std::nullopt;
        auto p = it->second.properties.find(property);
        if (p == it->second.properties.end() || !p->second) return std::nullopt;
        getter = p->second;
    }
    try {
        return getter(component);
    } catch (...) {
        return std::nullopt;
    }
}

bool TypeRegistry::HasPackage(std::string_view package) {
    if (package.empty()) return false;
    const std::string prefix = std::string(package) + ".";
    std::lock_guard lock(R().mutex);
    auto it = R().byName.lower_bound(prefix);
    return it != R().byName.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace engine
