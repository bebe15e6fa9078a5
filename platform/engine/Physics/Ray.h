#pragma once

#include "Vector3.h"

namespace engine {

// A half-line from origin along direction (kept normalized).
struct Ray {
    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
