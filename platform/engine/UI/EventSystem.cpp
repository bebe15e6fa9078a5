#include "UI/EventSystem.h"

#include <algorithm>

#include "Content/TemplateContext.h"
#include "Debug.h"
#include "GameObject.h"
#include "UI/BaseInputModule.h"
#include "UI/ExecuteEvents.h"
#include "UI/GraphicRaycaster.h"
#include "UI/IDeselectHandler.h"
#include "UI/ISelectHandler.h"
#include "UI/UiJson.h"
#include "UI/UiSystem.h"

namespace engine {

namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}
}  // namespace

EventSystem* EventSystem::current() {
    for (EventSystem* es : Systems()) {
        if (es->isActiveAndEnabled()) return es;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    UiSystem::EnsureInstalled();
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Systems(), this); }

void EventSystem::Start() {
    if (auto first = firstSelected_.lock()) SetSelectedGameObject(first);
}

void EventSystem::Update() {
    if (current() != this) return;
    if (BaseInputModule* m = currentInputModule()) m->Process();
}

BaseInputModule* EventSystem::currentInputModule() const {
    auto go = gameObject();
    if (!go) return nullptr;
    for (const auto& c : go->components()) {
        auto* m = ComponentCast<BaseInputModule>(c.get());
        if (m && m->isActiveAndEnabled()) return m;
    }
    return nullptr;
}

void EventSystem::SetSelectedGameObject(const std::shared_ptr<GameObject>& selected, BaseEventData* eventData) {
    if (selecting_) {
        Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("nothing")) +
                        " while already selecting an object.");
        return;
    }
    auto old = selected_.lock();
    if (old == selected) return;
    selecting_ = true;
    BaseEventData fallback(this);
    BaseEventData& data = eventData ? *eventData : fallback;
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (GraphicRaycaster* r : GraphicRaycaster::All()) r->Raycast(eventData, results);
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Deserialize(const runtime::Json& f, TemplateContext& context) {
    UiJson::Read(f, "pixelDragThreshold", pixelDragThreshold);
    UiJson::Read(f, "sendNavigationEvents", sendNavigationEvents);
    if (const auto* ref = UiJson::Member(f, "firstSelectedGameObject")) firstSelected_ = context.ObjectRef(*ref);
}

}  // namespace engine
