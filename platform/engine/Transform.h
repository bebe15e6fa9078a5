#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component.h"
#include "Quaternion.h"
#include "Vector3.h"

namespace engine {

// Which transform a new GameObject gets. Rect is provided by the UI layer, which installs its
// factory with Transform::SetFactory(TransformKind::Rect, ...) at start-up.
enum class TransformKind { Plain, Rect };

// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy itself:
// a parent owns its children (their GameObjects), in sibling order. Every GameObject has exactly one
// Transform, its first component. Subclasses (RectTransform) extend it; a GameObject gets one at
// creation (GameObject::Create with a kind or GameObject::CreateWith<T>) or by AddComponent<T>(),
// which replaces the plain Transform keeping parent, children, sibling index and local values
// (a reference to the replaced Transform is then stale: it counts as destroyed).
// Scale is kept per axis; lossyScale ignores skew from rotated non-uniform parents, as the engine
// does. Main thread only.
class Transform : public Component {
public:
    using Factory = std::function<std::shared_ptr<Transform>()>;

    Transform();
    ~Transform() override;

    static void SetFactory(TransformKind kind, Factory factory);  // null factory removes it
    // Throws std::logic_error when no factory is installed for the kind.
    static std::shared_ptr<Transform> CreateOfKind(TransformKind kind);

    // Hierarchy -------------------------------------------------------------------------------
    std::shared_ptr<Transform> parent() const { return parent_.lock(); }
    // worldPositionStays keeps world position, rotation and (approximately) scale; otherwise the
    // local values are kept. Parenting under itself or a descendant is refused with an error log.
    void SetParent(const std::shared_ptr<Transform>& parent, bool worldPositionStays = true);
    std::shared_ptr<Transform> root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<Transform> GetChild(int index) const;  // none (and an error log) out of range
    std::vector<std::shared_ptr<Transform>> children() const;
    // The child objects in order, without a copy: for walks that change no hierarchy.
    const std::vector<std::shared_ptr<GameObject>>& childObjects() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Relative path of child names separated by '/', inactive children included; first match at
    // each level. Empty path or no match: none.
    std::shared_ptr<Transform> Find(std::string_view path) const;
    // This transform or one of its ancestors is `ancestor`.
    bool IsChildOf(const Transform& ancestor) const;
    // Names from the root down, "a/b/c".
    std::string GetPath() const;

    // Local and world values --------------------------------------------------------------------
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& value);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& value);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(Quaternion::Euler(deg)); }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& value);

    Vector3 position() const;
    void setPosition(const Vector3& value);
    Quaternion rotation() const;
    void setRotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& deg) { setRotation(Quaternion::Euler(deg)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(const Vector3& worldOffset) { setPosition(position() + worldOffset); }

    // Local point to world point (scale, rotation, translation of each level up to the root).
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions: rotation only.
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Vectors: scale and rotation, no translation.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

protected:
    // Hooks for subclasses; the behaviours on the object get OnTransformParentChanged /
    // OnTransformChildrenChanged as well.
    virtual void OnParentChanged() {}
    virtual void OnChildrenChanged() {}
    // Called after local position, rotation or scale changed.
    virtual void OnLocalChanged() {}

private:
    friend class GameObject;
    friend class World;

    void notifyParentChanged();
    void notifyChildrenChanged();
    void detachFromParentForDestroy();

    std::weak_ptr<Transform> parent_;
    std::vector<std::shared_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
