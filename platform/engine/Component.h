#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ComponentCast.h"
#include "Object.h"

namespace engine {

class GameObject;
class Transform;

// Where a component search looks, starting with the object itself.
enum class SearchScope { Self, Children, Parents };

// A part of a GameObject, owned by it (the object keeps the only owning reference; the component
// keeps a weak one back). Create with GameObject::AddComponent. Main thread only.
class Component : public Object {
public:
    using Match = std::function<bool(const Component&)>;
    using Visit = std::function<void(const std::shared_ptr<Component>&)>;

    ~Component() override;

    // None once the object is gone.
    std::shared_ptr<GameObject> gameObject() const { return gameObject_.lock(); }
    std::shared_ptr<Transform> transform() const;

    // A component shares its object's name.
    std::string name() const override;
    void setName(std::string name) override;
    std::string tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    std::shared_ptr<T> GetComponent() const {
        return ComponentPointerCast<T>(Search(owner(), SearchScope::Self, true, IsA<T>));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const {
        return Collect<T>(owner(), SearchScope::Self, true);
    }
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
        return ComponentPointerCast<T>(Search(owner(), SearchScope::Children, includeInactive, IsA<T>));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
        return Collect<T>(owner(), SearchScope::Children, includeInactive);
    }
    template <class T>
    std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const {
        return ComponentPointerCast<T>(Search(owner(), SearchScope::Parents, includeInactive, IsA<T>));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInParent(bool includeInactive = false) const {
        return Collect<T>(owner(), SearchScope::Parents, includeInactive);
    }

    // Search primitives shared with GameObject: depth-first, the object itself first, components
    // in the order added. Inactive objects (and, for Children, their subtrees) are skipped unless
    // includeInactive; the Self scope always looks.
    static std::shared_ptr<Component> Search(const GameObject* start, SearchScope scope, bool includeInactive,
                                             const Match& match);
    static void ForEach(const GameObject* start, SearchScope scope, bool includeInactive, const Visit& visit);

    template <class T>
    static bool IsA(const Component& c) {
        return ComponentCast<const T>(&c) != nullptr;
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> Collect(const GameObject* start, SearchScope scope, bool includeInactive) {
        std::vector<std::shared_ptr<T>> out;
        ForEach(start, scope, includeInactive, [&out](const std::shared_ptr<Component>& c) {
            if (auto t = ComponentPointerCast<T>(c)) out.push_back(std::move(t));
        });
        return out;
    }

protected:
    Component();

private:
    friend class GameObject;
    friend class World;
    const GameObject* owner() const;

    std::weak_ptr<GameObject> gameObject_;
};

}  // namespace engine
