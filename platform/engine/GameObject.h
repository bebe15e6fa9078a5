#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Component.h"
#include "Object.h"
#include "Transform.h"

namespace engine {

class Scene;
struct TemplateOrigin;

// A node of the scene: a name, a Transform, components, an active flag, a layer and a tag.
// Needs a running Player (the world lives there); creation without one throws std::logic_error.
// Lifecycle of the behaviours added (see Behaviour.h): Awake and OnEnable run inside AddComponent
// when the object is active in the hierarchy; Start runs on the next frame. Main thread only.
class GameObject final : public Object {
    struct Key {};

public:
    GameObject(Key, std::string name);
    ~GameObject() override;

    // A new object under `parent` (in the parent's scene) or, without one, a root of the active
    // scene. Local position zero, rotation identity, scale one.
    static std::shared_ptr<GameObject> Create(std::string name = "New Game Object",
                                              const std::shared_ptr<Transform>& parent = nullptr,
                                              TransformKind kind = TransformKind::Plain);
    // Same with a given transform type (e.g. CreateWith<RectTransform>).
    template <class TTransform>
    static std::shared_ptr<GameObject> CreateWith(std::string name,
                                                  const std::shared_ptr<Transform>& parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return CreateWithTransform(std::move(name), parent, std::make_shared<TTransform>());
    }
    static std::shared_ptr<GameObject> CreateWithTransform(std::string name, const std::shared_ptr<Transform>& parent,
                                                           std::shared_ptr<Transform> transform);

    // Without '/': the first object of that name that is active in the hierarchy (active scene,
    // then the objects kept across loads). With '/': a path of names from a root ("a/b/c"; a
    // leading '/' is allowed); every object on the path must be active.
    static std::shared_ptr<GameObject> Find(std::string_view nameOrPath);
    static std::shared_ptr<GameObject> FindWithTag(std::string_view tag);
    static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    const std::shared_ptr<Transform>& transform() const { return transform_; }
    std::shared_ptr<Scene> scene() const { return scene_.lock(); }

    // Adds a new T (default-constructed). A T derived from Transform replaces the transform.
    template <class T>
    std::shared_ptr<T> AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return std::static_pointer_cast<T>(AddComponent(std::make_shared<T>()));
    }
    // Through the TypeRegistry; none and an error log when the name is unknown.
    std::shared_ptr<Component> AddComponent(std::string_view typeName);
    // Attaches an already constructed component (not yet attached anywhere) and runs its lifecycle.
    std::shared_ptr<Component> AddComponent(std::shared_ptr<Component> component);

    template <class T>
    std::shared_ptr<T> GetComponent() const {
        return ComponentPointerCast<T>(Component::Search(this, SearchScope::Self, true, Component::IsA<T>));
    }
    // The first component whose exact type was registered under typeName.
    std::shared_ptr<Component> GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const {
        return Component::Collect<T>(this, SearchScope::Self, true);
    }
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
        return ComponentPointerCast<T>(
            Component::Search(this, SearchScope::Children, includeInactive, Component::IsA<T>));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
        return Component::Collect<T>(this, SearchScope::Children, includeInactive);
    }
    template <class T>
    std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const {
        return ComponentPointerCast<T>(
            Component::Search(this, SearchScope::Parents, includeInactive, Component::IsA<T>));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInParent(bool includeInactive = false) const {
        return Component::Collect<T>(this, SearchScope::Parents, includeInactive);
    }
    // All components, the Transform first, then in the order added.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Activation runs Awake (first time) and OnEnable on the subtree's enabled behaviours;
    // deactivation runs OnDisable and stops their routines.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The template node the object was made from; none for objects made in code. Set by the
    // template layer, which copies objects from it (Template::Copy).
    const std::shared_ptr<const TemplateOrigin>& templateOrigin() const { return templateOrigin_; }
    void setTemplateOrigin(std::shared_ptr<const TemplateOrigin> origin) { templateOrigin_ = std::move(origin); }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class Object;

    void attachTransform(std::shared_ptr<Transform> transform);
    void replaceTransform(const std::shared_ptr<Transform>& replacement);
    void setSceneRecursive(const std::shared_ptr<Scene>& scene);
    bool destroyPendingInHierarchy() const;

    std::shared_ptr<Transform> transform_;
    std::vector<std::shared_ptr<Component>> components_;
    std::weak_ptr<Scene> scene_;
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    std::shared_ptr<const TemplateOrigin> templateOrigin_;
};

}  // namespace engine
