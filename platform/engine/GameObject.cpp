#include "GameObject.h"
#include "SceneRevision.h"

#include <stdexcept>
#include <typeindex>

#include "Behaviour.h"
#include "Debug.h"
#include "Scene.h"
#include "TypeRegistry.h"
#include "World.h"

namespace engine {

namespace {

template <class F>
std::shared_ptr<GameObject> FindDown(const std::shared_ptr<GameObject>& object, const F& match) {
    if (!object || object->destroyed() || !object->activeSelf()) return nullptr;
    if (match(*object)) return object;
    for (const auto& child : object->transform()->children()) {
        if (auto found = FindDown(child->gameObject(), match)) return found;
    }
    return nullptr;
}

template <class F>
void CollectDown(const std::shared_ptr<GameObject>& object, const F& match,
                 std::vector<std::shared_ptr<GameObject>>& out) {
    if (!object || object->destroyed() || !object->activeSelf()) return;
    if (match(*object)) out.push_back(object);
    for (const auto& child : object->transform()->children()) CollectDown(child->gameObject(), match, out);
}

std::vector<std::shared_ptr<Scene>> SearchedScenes(World& world) { return {world.activeScene(), world.keptScene()}; }

}  // namespace

GameObject::GameObject(Key, std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name, const std::shared_ptr<Transform>& parent,
                                               TransformKind kind) {
    return CreateWithTransform(std::move(name), parent, Transform::CreateOfKind(kind));
}

std::shared_ptr<GameObject> GameObject::CreateWithTransform(std::string name, const std::shared_ptr<Transform>& parent,
                                                            std::shared_ptr<Transform> transform) {
    World& world = World::Require("GameObject::Create");
    if (!transform) throw std::logic_error("GameObject::Create: no transform");
    if (!transform->gameObject_.expired())
        throw std::logic_error("GameObject::Create: the transform belongs to another object");
    auto go = std::make_shared<GameObject>(Key{}, std::move(name));
    go->attachTransform(std::move(transform));

    std::shared_ptr<GameObject> parentObject = parent ? parent->gameObject() : nullptr;
    if (parent && !IsAlive(parentObject)) {
        Debug::LogError("GameObject::Create: the parent of '" + go->name() + "' is destroyed; created as a root");
        parentObject.reset();
    }
    if (parentObject) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go);
        go->scene_ = parentObject->scene();
        parent->notifyChildrenChanged();
    } else {
        auto scene = world.activeScene();
        scene->roots_.push_back(go);
        go->scene_ = scene;
    }
    SceneRevision::Bump();
    return go;
}

void GameObject::attachTransform(std::shared_ptr<Transform> transform) {
    transform->gameObject_ = std::static_pointer_cast<GameObject>(shared_from_this());
    transform_ = transform;
    components_.insert(components_.begin(), std::move(transform));
}

void GameObject::replaceTransform(const std::shared_ptr<Transform>& replacement) {
    auto old = transform_;
    replacement->gameObject_ = std::static_pointer_cast<GameObject>(shared_from_this());
    replacement->parent_ = old->parent_;
    replacement->children_ = std::move(old->children_);
    old->children_.clear();
    replacement->localPosition_ = old->localPosition_;
    replacement->localRotation_ = old->localRotation_;
    replacement->localScale_ = old->localScale_;
    for (const auto& child : replacement->children_) child->transform_->parent_ = replacement;
    components_[0] = replacement;
    transform_ = replacement;
    old->destroyed_ = true;
    old->gameObject_.reset();
    replacement->OnParentChanged();
    replacement->OnLocalChanged();
}

std::shared_ptr<Component> GameObject::AddComponent(std::string_view typeName) {
    auto component = TypeRegistry::Create(typeName);
    if (!component) {
        Debug::LogError("AddComponent: no component type registered as '" + std::string(typeName) + "'");
        return nullptr;
    }
    return AddComponent(std::move(component));
}

std::shared_ptr<Component> GameObject::AddComponent(std::shared_ptr<Component> component) {
    if (!component) return nullptr;
    if (destroyed()) {
        Debug::LogError("AddComponent: '" + name() + "' is destroyed");
        return nullptr;
    }
    if (!component->gameObject_.expired() || component->destroyed()) {
        throw std::logic_error("AddComponent: the component is already attached or destroyed");
    }
    if (auto t = std::dynamic_pointer_cast<Transform>(component)) {
        const Transform& added = *t;
        const Transform& current = *transform_;
        if (typeid(added) == typeid(current)) return transform_;
        replaceTransform(t);
        return t;
    }
    component->gameObject_ = std::static_pointer_cast<GameObject>(shared_from_this());
    components_.push_back(component);
    SceneRevision::Bump();
    if (auto behaviour = std::dynamic_pointer_cast<Behaviour>(component)) {
        World::Require("AddComponent").onBehaviourAttached(behaviour);
    }
    return component;
}

std::shared_ptr<Component> GameObject::GetComponent(std::string_view typeName) const {
    auto type = TypeRegistry::TypeOf(typeName);
    if (!type) return nullptr;
    for (const auto& c : components_) {
        if (!c || c->destroyed()) continue;
        const Component& component = *c;
        if (std::type_index(typeid(component)) == *type) return c;
    }
    return nullptr;
}

std::shared_ptr<GameObject> GameObject::Find(std::string_view nameOrPath) {
    World& world = World::Require("GameObject::Find");
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (const auto& scene : SearchedScenes(world)) {
            for (const auto& root : scene->roots_) {
                if (auto found = FindDown(root, [&](const GameObject& g) { return g.name() == nameOrPath; }))
                    return found;
            }
        }
        return nullptr;
    }
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& scene : SearchedScenes(world)) {
        for (const auto& root : scene->roots_) {
            if (root->destroyed() || root->name() != rootName) continue;
            std::shared_ptr<GameObject> candidate = root;
            if (!rest.empty()) {
                auto t = root->transform()->Find(rest);
                candidate = t ? t->gameObject() : nullptr;
            }
            if (candidate && candidate->activeInHierarchy()) return candidate;
        }
    }
    return nullptr;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(std::string_view tag) {
    World& world = World::Require("GameObject::FindWithTag");
    for (const auto& scene : SearchedScenes(world)) {
        for (const auto& root : scene->roots_) {
            if (auto found = FindDown(root, [&](const GameObject& g) { return g.tag() == tag; })) return found;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    World& world = World::Require("GameObject::FindGameObjectsWithTag");
    std::vector<std::shared_ptr<GameObject>> out;
    for (const auto& scene : SearchedScenes(world)) {
        for (const auto& root : scene->roots_)
            CollectDown(
                root, [&](const GameObject& g) { return g.tag() == tag; }, out);
    }
    return out;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed()) return;
    SceneRevision::Bump();
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    if (World* world = World::Current()) world->propagateActivation(*this, nowActive);
}

bool GameObject::activeInHierarchy() const {
    if (destroyed() || !activeSelf_) return false;
    for (auto p = transform_->parent(); p; p = p->parent()) {
        auto go = p->gameObject();
        if (!go || !go->activeSelf_) return false;
    }
    return true;
}

void GameObject::setSceneRecursive(const std::shared_ptr<Scene>& scene) {
    scene_ = scene;
    for (const auto& child : transform_->children_) child->setSceneRecursive(scene);
}

bool GameObject::destroyPendingInHierarchy() const {
    if (destroyPending()) return true;
    for (auto p = transform_->parent(); p; p = p->parent()) {
        auto go = p->gameObject();
        if (go && go->destroyPending()) return true;
    }
    return false;
}

}  // namespace engine
