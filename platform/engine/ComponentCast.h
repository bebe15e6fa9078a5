#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Casts between the classes of a component (down to a derived class, across to an interface it
// implements) resolved once per concrete type: a component's type id is its dynamic type, and
// each (source, target) pair keeps, per type id seen, the address offset the cast applies (or
// that the cast fails). Later casts of that type are a short table lookup instead of a walk of
// the class hierarchy. Same results as dynamic_cast; the table is per thread.
namespace component_cast_detail {

inline constexpr std::ptrdiff_t kNotA = static_cast<std::ptrdiff_t>(~(static_cast<std::size_t>(-1) >> 1));

template <class T, class From>
std::ptrdiff_t Resolve(From* from) {
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    thread_local std::vector<Entry> table;
    const std::type_info* type = &typeid(*from);
    for (const Entry& e : table) {
        if (e.type == type) return e.offset;
    }
    auto* to = dynamic_cast<T*>(from);
    const std::ptrdiff_t offset = to ? reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from) : kNotA;
    table.push_back({type, offset});
    return offset;
}

}  // namespace component_cast_detail

// dynamic_cast<T*>(from), by the type-id table. From must be a polymorphic class.
template <class T, class From>
T* ComponentCast(From* from) {
    if (!from) return nullptr;
    using Src = std::remove_cv_t<From>;
    using Dst = std::remove_cv_t<T>;
    const std::ptrdiff_t offset = component_cast_detail::Resolve<Dst, Src>(const_cast<Src*>(from));
    if (offset == component_cast_detail::kNotA) return nullptr;
    auto* bytes = reinterpret_cast<char*>(const_cast<Src*>(from));
    return reinterpret_cast<T*>(bytes + offset);
}

// std::dynamic_pointer_cast<T>(from), by the type-id table (shares ownership with from).
template <class T, class From>
std::shared_ptr<T> ComponentPointerCast(const std::shared_ptr<From>& from) {
    T* to = ComponentCast<T>(from.get());
    return to ? std::shared_ptr<T>(from, to) : nullptr;
}

}  // namespace engine
