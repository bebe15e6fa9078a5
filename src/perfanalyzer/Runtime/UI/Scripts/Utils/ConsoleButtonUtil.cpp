/*
 * Hangs callbacks on an object's event trigger and takes them off again. The object's graphic is
 * switched along with the entries, as a ray-cast target when one is added and off when they are
 * removed.
 */
#include "Runtime/UI/Scripts/Utils/ConsoleButtonUtil.h"

#include <utility>

#include "GameObject.h"
#include "UI/EventTrigger.h"
#include "UI/Graphic.h"

namespace zantrel::perfanalyzer {

void ConsoleButtonUtil::AddTriggerListener(const std::shared_ptr<engine::GameObject>& object,
                                           engine::EventTriggerType eventType, Action action) {
    if (!engine::IsAlive(object)) return;
    auto trigger = object->GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = object->AddComponent<engine::EventTrigger>();
    if (auto graphic = object->GetComponent<engine::Graphic>()) graphic->setRaycastTarget(true);
    engine::EventTrigger::Entry entry;
    entry.eventID = eventType;
    // The action moves into the entry's listener, which ignores an event when the action is empty.
    entry.callback.AddListener([action = std::move(action)](engine::BaseEventData& data) {
        if (action) action(data);
    });
    trigger->triggers().push_back(std::move(entry));
}

void ConsoleButtonUtil::RemoveTriggerListener(const std::shared_ptr<engine::GameObject>& object) {
    if (!engine::IsAlive(object)) return;
    // Drops the entries of every event type, including any that other code put on the same
    // trigger.
    if (auto trigger = object->GetComponent<engine::EventTrigger>()) trigger->triggers().clear();
    if (auto graphic = object->GetComponent<engine::Graphic>()) graphic->setRaycastTarget(false);
}

}  // namespace zantrel::perfanalyzer
