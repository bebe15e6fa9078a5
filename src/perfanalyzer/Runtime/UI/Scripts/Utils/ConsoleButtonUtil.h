#pragma once

#include <functional>
#include <memory>

#include "UI/BaseEventData.h"
#include "UI/EventTriggerType.h"

namespace engine {
class GameObject;
}

namespace zantrel::perfanalyzer {

// Attaches pointer-event entries to an object through its event trigger, so a widget can tell a
// press, a release and a click apart. Main thread only.
class ConsoleButtonUtil {
public:
    using Action = std::function<void(engine::BaseEventData&)>;

    ConsoleButtonUtil() = delete;

    // Appends one entry for the event type (adding the trigger when there is none) and makes the
    // object's graphic a ray-cast target. Nothing for a null or destroyed object.
    static void AddTriggerListener(const std::shared_ptr<engine::GameObject>& object,
                                   engine::EventTriggerType eventType, Action action);
    // Empties the trigger's entries and stops the graphic catching pointer events.
    static void RemoveTriggerListener(const std::shared_ptr<engine::GameObject>& object);
};

}  // namespace zantrel::perfanalyzer
