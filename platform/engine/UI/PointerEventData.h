#pragma once

#include <memory>
#include <vector>

#include "UI/BaseEventData.h"
#include "UI/RaycastResult.h"
#include "Vector2.h"

namespace engine {

class GameObject;

// The state of one pointer (mouse button or touch) as the event system tracks it. Positions are
// screen pixels from the bottom-left corner.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    int pointerId = -1;  // -1, -2, -3 mouse buttons; touches by finger id
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0.0f;
    int clickCount = 0;
    InputButton button = InputButton::Left;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;

    std::shared_ptr<GameObject> pointerEnter;
    std::shared_ptr<GameObject> pointerPress;     // the object that got the press (its handler)
    std::shared_ptr<GameObject> rawPointerPress;  // the object under the pointer at the press
    std::shared_ptr<GameObject> lastPress;
    std::shared_ptr<GameObject> pointerDrag;
    std::shared_ptr<GameObject> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<std::shared_ptr<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine
