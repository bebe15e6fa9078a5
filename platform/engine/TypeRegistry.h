#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Component types by name, for templates (components listed by type name) and for code loaded at
// run time, which registers its types when loaded and must unregister them before it is unloaded
// (TypeRegistration does both). Thread-safe.
class TypeRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    // Replaces an earlier registration of the name (logged as a warning).
    static void Register(std::string name, std::type_index type, Factory factory);
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
        Register(std::move(name), std::type_index(typeid(T)),
                 [] { return std::shared_ptr<Component>(std::make_shared<T>()); });
    }
    static bool Unregister(std::string_view name);
    static bool Contains(std::string_view name);
    // A new, unattached component; none for an unknown name or a throwing factory (logged).
    static std::shared_ptr<Component> Create(std::string_view name);
    static std::vector<std::string> Names();  // sorted
    static std::optional<std::string> NameOf(std::type_index type);
    static std::optional<std::type_index> TypeOf(std::string_view name);
    static void Clear();  // tests

    // Named properties of registered types, read as text at run time (code that only knows the
    // type and property by name, such as a package it may not be built with). The getter gets a
    // component of the type. Registering again replaces the getter.
    using PropertyGetter = std::function<std::string(const Component&)>;
    static void RegisterProperty(std::string_view typeName, std::string property, PropertyGetter getter);
    // The property's value; none when the type is unknown, it has no such property, the
    // component is not exactly of that type, or the getter throws.
    static std::optional<std::string> ReadProperty(std::string_view typeName, const Component& component,
                                                   std::string_view property);
    // Some registered type name starts with "<package>." (a package's types are registered
    // under "Package.Type").
    static bool HasPackage(std::string_view package);
};

}  // namespace engine
