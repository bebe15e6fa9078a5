#pragma once

#include <memory>

#include "Vector2.h"
#include "Vector3.h"

namespace engine {

class GameObject;
class Graphic;

// One hit of a pointer ray-cast, top-most first in the event system's list.
struct RaycastResult {
    std::shared_ptr<GameObject> gameObject;
    Graphic* graphic = nullptr;
    int depth = 0;         // draw order within the canvas (later drawn = greater)
    int sortingOrder = 0;  // of the canvas
    int index = 0;         // position in the list
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
