#include "UI/EventTrigger.h"

#include <stdexcept>

#include "UI/UiJson.h"

namespace engine {

void EventTrigger::Run(EventTriggerType id, BaseEventData& data) {
    // A callback may change the list: run over a copy of the matching entries.
    std::vector<UIEvent<BaseEventData&>> matching;
    for (const auto& e : triggers_) {
        if (e.eventID == id) matching.push_back(e.callback);
    }
    for (const auto& callback : matching) callback.Invoke(data);
}

void EventTrigger::Deserialize(const runtime::Json& f, TemplateContext& context) {
    const auto* list = UiJson::Member(f, "triggers");
    if (!list) return;
    if (!list->is_array()) UiJson::Fail("triggers", "not an array");
    for (const auto& item : *list) {
        Entry e;
        runtime::Json holder = runtime::Json::object();
        if (!item.is_object() || !item.contains("eventID")) UiJson::Fail("triggers", "an entry without \"eventID\"");
        holder["eventID"] = item["eventID"];
        UiJson::ReadEnum(holder, "eventID", e.eventID, EventTriggerTypeFromName);
        if (item.contains("callbacks"))
            e.callback.SetPersistentCalls(PersistentCall::ListFromJson(item["callbacks"], context));
        triggers_.push_back(std::move(e));
    }
}

}  // namespace engine
