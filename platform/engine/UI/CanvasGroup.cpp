#include "UI/CanvasGroup.h"
#include "SceneRevision.h"

#include <algorithm>

#include "GameObject.h"
#include "UI/UiJson.h"

namespace engine {

namespace {

// Calls visit(group) for each counted group from the object up; visit returns false to stop.
template <class F>
void WalkGroups(const GameObject& object, F&& visit) {
    for (auto t = object.transform(); t; t = t->parent()) {
        auto go = t->gameObject();
        if (!go) break;
        bool stop = false;
        for (const auto& c : go->components()) {
            auto* g = ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::setAlpha(float value) {
    const float a = std::clamp(value, 0.0f, 1.0f);
    if (a != alpha_) SceneRevision::Bump();
    alpha_ = a;
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float a = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::GroupAllowsInteraction(const GameObject& object) {
    bool ok = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        ok = ok && g.interactable();
        return ok;
    });
    return ok;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject& object) {
    bool ok = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        ok = ok && g.blocksRaycasts();
        return ok;
    });
    return ok;
}

void CanvasGroup::Deserialize(const runtime::Json& fields, TemplateContext&) {
    float a = alpha_;
    UiJson::Read(fields, "alpha", a);
    setAlpha(a);
    UiJson::Read(fields, "interactable", interactable_);
    UiJson::Read(fields, "blocksRaycasts", blocksRaycasts_);
    UiJson::Read(fields, "ignoreParentGroups", ignoreParentGroups_);
}

}  // namespace engine
