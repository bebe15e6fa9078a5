#include "Transform.h"
#include "SceneRevision.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "Debug.h"
#include "GameObject.h"
#include "Scene.h"
#include "World.h"

namespace engine {

namespace {

std::map<TransformKind, Transform::Factory>& Factories() {
    static std::map<TransformKind, Transform::Factory> factories;
    return factories;
}

float SafeDiv(float v, float d) { return d == 0.0f ? 0.0f : v / d; }
Vector3 SafeDiv(const Vector3& v, const Vector3& d) {
    return {SafeDiv(v.x, d.x), SafeDiv(v.y, d.y), SafeDiv(v.z, d.z)};
}

}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::SetFactory(TransformKind kind, Factory factory) {
    if (factory) {
        Factories()[kind] = std::move(factory);
    } else {
        Factories().erase(kind);
    }
}

std::shared_ptr<Transform> Transform::CreateOfKind(TransformKind kind) {
    auto it = Factories().find(kind);
    if (it != Factories().end()) {
        auto t = it->second();
        if (t) return t;
    }
    if (kind == TransformKind::Plain) return std::make_shared<Transform>();
    throw std::logic_error("Transform::CreateOfKind: no factory installed for this transform kind");
}

void Transform::SetParent(const std::shared_ptr<Transform>& newParent, bool worldPositionStays) {
    auto go = gameObject();
    if (!go || go->destroyed()) return;
    auto oldParent = parent();
    if (oldParent == newParent) return;
    if (newParent) {
        auto parentObject = newParent->gameObject();
        if (!parentObject || parentObject->destroyed()) {
            Debug::LogError("SetParent: the new parent is destroyed");
            return;
        }
        if (newParent.get() == this || newParent->IsChildOf(*this)) {
            Debug::LogError("SetParent: cannot parent '" + go->name() + "' under itself or one of its children");
            return;
        }
    }

    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = go->activeInHierarchy();

    auto scene = go->scene();
    if (oldParent) {
        std::erase(oldParent->children_, go);
    } else if (scene) {
        std::erase(scene->roots_, go);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(go);
        auto parentScene = newParent->gameObject()->scene();
        if (parentScene != scene) go->setSceneRecursive(parentScene);
    } else {
        if (!scene) {
            if (World* world = World::Current()) scene = world->activeScene();
            go->setSceneRecursive(scene);
        }
        if (scene) scene->roots_.push_back(go);
    }

    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        localScale_ = newParent ? SafeDiv(worldScale, newParent->lossyScale()) : worldScale;
        OnLocalChanged();
    }

    notifyParentChanged();
    if (oldParent) oldParent->notifyChildrenChanged();
    if (newParent) newParent->notifyChildrenChanged();
    bool nowActive = go->activeInHierarchy();
    if (wasActive != nowActive) {
        if (World* world = World::Current()) world->propagateActivation(*go, nowActive);
    }
}

std::shared_ptr<Transform> Transform::root() const {
    auto self = std::static_pointer_cast<const Transform>(shared_from_this());
    std::shared_ptr<Transform> current = std::const_pointer_cast<Transform>(self);
    while (auto p = current->parent()) current = p;
    return current;
}

std::shared_ptr<Transform> Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)]->transform();
}

std::vector<std::shared_ptr<Transform>> Transform::children() const {
    std::vector<std::shared_ptr<Transform>> out;
    out.reserve(children_.size());
    for (const auto& child : children_) out.push_back(child->transform());
    return out;
}

int Transform::GetSiblingIndex() const {
    auto go = gameObject();
    if (!go) return 0;
    const std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (auto p = parent()) {
        list = &p->children_;
    } else if (auto scene = go->scene()) {
        list = &scene->roots_;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), go);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto go = gameObject();
    if (!go) return;
    auto p = parent();
    std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (p) {
        list = &p->children_;
    } else if (auto scene = go->scene()) {
        list = &scene->roots_;
    }
    if (!list || list->empty()) return;
    auto it = std::find(list->begin(), list->end(), go);
    if (it == list->end()) return;
    int from = static_cast<int>(it - list->begin());
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto keep = *it;
    list->erase(it);
    list->insert(list->begin() + to, keep);
    SceneRevision::Bump();
    if (p) p->notifyChildrenChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

std::shared_ptr<Transform> Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* current = this;
    std::shared_ptr<Transform> found;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string_view segment =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        pos = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
        if (segment.empty()) continue;
        std::shared_ptr<Transform> next;
        for (const auto& child : current->children_) {
            if (child->name() == segment) {
                next = child->transform();
                break;
            }
        }
        if (!next) return nullptr;
        found = next;
        current = found.get();
    }
    return found;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    if (this == &ancestor) return true;
    for (auto p = parent(); p; p = p->parent()) {
        if (p.get() == &ancestor) return true;
    }
    return false;
}

std::string Transform::GetPath() const {
    std::string path = name();
    for (auto p = parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void Transform::setLocalPosition(const Vector3& value) {
    if (value.x != localPosition_.x || value.y != localPosition_.y || value.z != localPosition_.z)
        SceneRevision::Bump();
    localPosition_ = value;
    OnLocalChanged();
}

void Transform::setLocalRotation(const Quaternion& value) {
    SceneRevision::Bump();
    localRotation_ = value.normalized();
    OnLocalChanged();
}

void Transform::setLocalScale(const Vector3& value) {
    if (value.x != localScale_.x || value.y != localScale_.y || value.z != localScale_.z) SceneRevision::Bump();
    localScale_ = value;
    OnLocalChanged();
}

Vector3 Transform::position() const {
    auto p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& value) {
    auto p = parent();
    setLocalPosition(p ? p->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
    auto p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quaternion& value) {
    auto p = parent();
    setLocalRotation(p ? Quaternion::Inverse(p->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
    auto p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    setPosition(position);
    setRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, point);
    auto p = parent();
    return p ? p->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    auto p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(point) : point;
    return SafeDiv(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, vector);
    auto p = parent();
    return p ? p->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    auto p = parent();
    Vector3 inParent = p ? p->InverseTransformVector(vector) : vector;
    return SafeDiv(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::notifyParentChanged() {
    SceneRevision::Bump();
    OnParentChanged();
    auto go = gameObject();
    World* world = World::Current();
    if (go && world) world->notifyParentChanged(*go);
}

void Transform::notifyChildrenChanged() {
    SceneRevision::Bump();
    OnChildrenChanged();
    auto go = gameObject();
    World* world = World::Current();
    if (go && world) world->notifyChildrenChanged(*go);
}

void Transform::detachFromParentForDestroy() {
    auto go = gameObject();
    if (!go) return;
    if (auto p = parent()) {
        std::erase(p->children_, go);
        p->notifyChildrenChanged();
    } else if (auto scene = go->scene()) {
        std::erase(scene->roots_, go);
    }
}

}  // namespace engine
