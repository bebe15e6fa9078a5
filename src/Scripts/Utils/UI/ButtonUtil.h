#pragma once

#include <functional>
#include <memory>

#include "UI/EventTriggerType.h"

namespace engine {
class BaseEventData;
class GameObject;
}  // namespace engine

namespace zantrel {

// Pointer-event listeners on any UI object through its event trigger. Main thread only.
class ButtonUtil {
public:
    using Action = std::function<void(engine::BaseEventData&)>;

    // Adds `action` to the trigger's entry for `eventID` (a new entry when there is none, a trigger
    // when the object has none) and makes the object's graphic take pointer hits. A missing object
    // is logged as a warning.
    static void AddTriggerListener(const std::shared_ptr<engine::GameObject>& uiObject,
                                   engine::EventTriggerType eventID, Action action);
    // Clears every entry of the object's trigger (not only those added here) and stops its graphic
    // taking pointer hits.
    static void RemoveTriggerListener(const std::shared_ptr<engine::GameObject>& uiObject);
};

}  // namespace zantrel
