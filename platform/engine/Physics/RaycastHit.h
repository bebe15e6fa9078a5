#pragma once

#include <memory>

#include "Vector3.h"

namespace engine {

class Collider;

// Where a physics ray cast met a collider.
struct RaycastHit {
    std::shared_ptr<Collider> collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

}  // namespace engine
