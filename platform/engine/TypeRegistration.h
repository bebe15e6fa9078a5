#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <memory>
#include <utility>

#include "TypeRegistry.h"

namespace engine {

// Registers a component type for as long as it lives; meant as a static object of the module that
// defines the type, so loading the module registers it and unloading removes it again.
// Unqualified names are used ("zantrel::Launch" registers as "Launch").
class TypeRegistration {
public:
    TypeRegistration(std::string_view qualifiedName, std::type_index type, TypeRegistry::Factory factory);
    ~TypeRegistration();
    TypeRegistration(const TypeRegistration&) = delete;
    TypeRegistration& operator=(const TypeRegistration&) = delete;

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::type_index type_;
};

}  // namespace engine

#define ENGINE_REGISTRATION_CONCAT_(a, b) a##b
#define ENGINE_REGISTRATION_CONCAT(a, b) ENGINE_REGISTRATION_CONCAT_(a, b)
// At namespace scope in the type's source file. A static library drops object files nothing
// refers to, so types in static libraries are better registered by an explicit call.
#define ENGINE_REGISTER_COMPONENT_AS(T, NAME)                                                              \
    static const ::engine::TypeRegistration ENGINE_REGISTRATION_CONCAT(engineTypeRegistration_, __LINE__)( \
        NAME, std::type_index(typeid(T)), [] { return std::shared_ptr<::engine::Component>(std::make_shared<T>()); })
#define ENGINE_REGISTER_COMPONENT(T) ENGINE_REGISTER_COMPONENT_AS(T, #T)
