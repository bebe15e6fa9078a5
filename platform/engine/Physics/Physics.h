#pragma once

#include <limits>

#include "Physics/Ray.h"
#include "Physics/RaycastHit.h"

namespace engine {

// Physics queries over the colliders of the loaded scenes (the active one and the objects kept
// across loads). Main thread only.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    Physics() = delete;

    // The nearest enabled collider of an active object on a layer of layerMask that the ray
    // enters within maxDistance; false (hit cleared) when none.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
};

// Registers Camera, BoxCollider and SphereCollider with the type registry (templates). Calling
// again does nothing.
class PhysicsTypes {
public:
    PhysicsTypes() = delete;
    static void RegisterAll();
};

}  // namespace engine
