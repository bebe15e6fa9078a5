#include "UI/LayoutRebuilder.h"

#include <vector>

#include "Behaviour.h"
#include "GameObject.h"
#include "UI/ILayoutController.h"
#include "UI/ILayoutElement.h"
#include "UI/ILayoutSelfController.h"
#include "UI/RectTransform.h"

namespace engine {

namespace {

bool Live(const Component& c) {
    if (auto* b = ComponentCast<const Behaviour>(&c)) return b->isActiveAndEnabled();
    return true;
}

std::vector<std::shared_ptr<RectTransform>> RectChildren(RectTransform& rect) {
    std::vector<std::shared_ptr<RectTransform>> out;
    out.reserve(rect.childObjects().size());
    for (const auto& go : rect.childObjects()) {
        if (!go->activeSelf()) continue;
        if (auto r = ComponentPointerCast<RectTransform>(go->transform())) out.push_back(std::move(r));
    }
    return out;
}

template <class F>
void Calculate(RectTransform& rect, F&& calc) {
    for (auto& child : RectChildren(rect)) Calculate(*child, calc);
    auto go = rect.gameObject();
    if (!go) return;
    auto components = go->components();
    for (const auto& c : components) {
        if (auto* e = ComponentCast<ILayoutElement>(c.get()); e && Live(*c)) calc(*e);
    }
}

template <class F>
void Control(RectTransform& rect, F&& set) {
    auto go = rect.gameObject();
    if (!go) return;
    auto components = go->components();
    for (const auto& c : components) {
        if (auto* s = ComponentCast<ILayoutSelfController>(c.get()); s && Live(*c)) set(*s);
    }
    for (const auto& c : components) {
        auto* l = ComponentCast<ILayoutController>(c.get());
        if (l && !ComponentCast<ILayoutSelfController>(c.get()) && Live(*c)) set(*l);
    }
    for (auto& child : RectChildren(rect)) Control(*child, set);
}

}  // namespace

void LayoutRebuilder::RebuildTree(RectTransform& root) {
    auto go = root.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) { RebuildTree(root); }

}  // namespace engine
