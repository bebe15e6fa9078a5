#pragma once

#include <optional>

#include "Component.h"
#include "Content/ISerializableComponent.h"
#include "Physics/Ray.h"
#include "Vector3.h"

namespace engine {

// A shape that physics ray casts can hit, in its object's space (position, rotation and scale of
// the transform apply). Disabled colliders and colliders of inactive objects are not hit.
// Template fields: enabled, and the shape's own. Main thread only.
class Collider : public Component, public ISerializableComponent {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool value) { enabled_ = value; }

    // The distance along the ray (world units) where it enters the shape, with the surface
    // normal there; none when it misses or the entry lies beyond maxDistance. A ray starting
    // inside the shape hits at distance 0.
    struct Hit {
        float distance;
        Vector3 normal;
    };
    virtual std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const = 0;

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    bool enabled_ = true;
};

// An axis-aligned box in local space: center and size.
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};

    std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const override;
    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;
};

// A sphere in local space: center and radius (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const override;
    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;
};

}  // namespace engine
