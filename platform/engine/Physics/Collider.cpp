#include "Physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Transform.h"
#include "UI/UiJson.h"

namespace engine {

void Collider::Deserialize(const runtime::Json& fields, TemplateContext&) {
    bool value = enabled_;
    UiJson::Read(fields, "enabled", value);
    enabled_ = value;
}

std::optional<Collider::Hit> BoxCollider::Intersect(const Ray& ray, float maxDistance) const {
    auto t = transform();
    if (!t) return std::nullopt;
    // In local space the box is axis-aligned; the ray parameter stays the world distance since
    // the mapping is linear.
    const Vector3 origin = t->InverseTransformPoint(ray.origin);
    const Vector3 direction = t->InverseTransformVector(ray.direction);
    const Vector3 half = Vector3::Scale(size, Vector3{0.5f, 0.5f, 0.5f});
    const Vector3 low = center - half;
    const Vector3 high = center + half;
    float enter = 0.0f;
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float near = (low[axis] - origin[axis]) / direction[axis];
        float far = (high[axis] - origin[axis]) / direction[axis];
        float sign = -1.0f;  // entering through the low face
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        if (near > enter) {
            enter = near;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, far);
        if (enter > exit) return std::nullopt;
    }
    if (enter > maxDistance) return std::nullopt;
    Vector3 normal = -ray.direction;
    if (enterAxis >= 0) {
        Vector3 local;
        local[enterAxis] = enterSign;
        normal = t->TransformDirection(local).normalized();
    }
    return Hit{enter, normal};
}

std::optional<Collider::Hit> SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
    auto t = transform();
    if (!t) return std::nullopt;
    const Vector3 scale = t->lossyScale();
    const float r = radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vector3 c = t->TransformPoint(center);
    const Vector3 toOrigin = ray.origin - c;
    const float b = Vector3::Dot(toOrigin, ray.direction);
    const float q = Vector3::Dot(toOrigin, toOrigin) - r * r;
    if (q <= 0.0f) return Hit{0.0f, -ray.direction};  // starts inside
    const float disc = b * b - q;
    if (disc < 0.0f || b > 0.0f) return std::nullopt;
    const float distance = -b - std::sqrt(disc);
    if (distance > maxDistance) return std::nullopt;
    return Hit{distance, (ray.GetPoint(distance) - c).normalized()};
}

void BoxCollider::Deserialize(const runtime::Json& fields, TemplateContext& context) {
    Collider::Deserialize(fields, context);
    UiJson::Read(fields, "center", center);
    UiJson::Read(fields, "size", size);
}

void SphereCollider::Deserialize(const runtime::Json& fields, TemplateContext& context) {
    Collider::Deserialize(fields, context);
    UiJson::Read(fields, "center", center);
    UiJson::Read(fields, "radius", radius);
}

}  // namespace engine
