#include "UI/LayoutUtility.h"

#include <algorithm>
#include <functional>

#include "Behaviour.h"
#include "GameObject.h"
#include "UI/ILayoutElement.h"
#include "UI/RectTransform.h"

namespace engine {

namespace {

float Property(const RectTransform& rect, const std::function<float(const ILayoutElement&)>& get, float fallback) {
    auto go = rect.gameObject();
    if (!go) return fallback;
    float best = fallback;
    int bestPriority = -1000000;
    bool found = false;
    for (const auto& c : go->components()) {
        auto* e = ComponentCast<const ILayoutElement>(c.get());
        if (!e) continue;
        if (auto* b = ComponentCast<const Behaviour>(c.get()); b && !b->isActiveAndEnabled()) continue;
        float v = get(*e);
        if (v < 0.0f) continue;
        int p = e->layoutPriority();
        if (!found || p > bestPriority) {
            best = v;
            bestPriority = p;
            found = true;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Property(
        rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.minWidth() : e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float pref = Property(
        rect,
        [axis](const ILayoutElement& e) {
            return axis == 0 ? std::max(e.minWidth(), e.preferredWidth())
                             : std::max(e.minHeight(), e.preferredHeight());
        },
        0.0f);
    return std::max(pref, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Property(
        rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); }, 0.0f);
}

}  // namespace engine
