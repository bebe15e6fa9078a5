#include "UI/BaseInputModule.h"

#include <algorithm>

#include "GameObject.h"
#include "UI/EventSystem.h"
#include "UI/ExecuteEvents.h"
#include "UI/IPointerEnterHandler.h"
#include "UI/IPointerExitHandler.h"

namespace engine {

namespace {

std::shared_ptr<GameObject> ParentOf(const std::shared_ptr<GameObject>& go) {
    auto p = go ? go->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

std::shared_ptr<GameObject> CommonRoot(const std::shared_ptr<GameObject>& a, const std::shared_ptr<GameObject>& b) {
    for (auto x = a; x; x = ParentOf(x)) {
        for (auto y = b; y; y = ParentOf(y)) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* BaseInputModule::eventSystem() const {
    auto go = gameObject();
    auto es = go ? go->GetComponent<EventSystem>() : nullptr;
    return es.get();
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, const std::shared_ptr<GameObject>& newEnter) {
    if (!newEnter || !data.pointerEnter) {
        auto hovered = data.hovered;
        for (const auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter == newEnter) return;
    auto common = CommonRoot(data.pointerEnter, newEnter);
    for (auto go = data.pointerEnter; go && go != common; go = ParentOf(go)) {
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        std::erase(data.hovered, go);
    }
    data.pointerEnter = newEnter;
    for (auto go = newEnter; go && go != common; go = ParentOf(go)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.push_back(go);
    }
}

}  // namespace engine
