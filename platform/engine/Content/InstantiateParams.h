#pragma once

#include "Quaternion.h"
#include "Vector3.h"

#include <memory>
#include <optional>

namespace engine {

class Transform;

// Where an instance goes. Without a parent it becomes a root of the active scene. The template's
// own transform values are local to the parent; with instantiateInWorldSpace they are taken as
// world values instead. A given position or rotation is a world value and replaces the template's.
struct InstantiateParams {
    std::shared_ptr<Transform> parent;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    bool instantiateInWorldSpace = false;
};

}  // namespace engine
