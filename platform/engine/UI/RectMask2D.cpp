#include "UI/RectMask2D.h"

#include <algorithm>

#include "GameObject.h"
#include "UI/Mask.h"
#include "UI/RectTransform.h"
#include "UI/RectTransformUtility.h"

namespace engine {

namespace {

template <class F>
void WalkClippers(const GameObject& object, F&& visit) {
    for (auto t = object.transform(); t; t = t->parent()) {
        auto go = t->gameObject();
        if (!go) break;
        auto rt = ComponentPointerCast<RectTransform>(t);
        if (!rt) continue;
        for (const auto& c : go->components()) {
            auto* b = ComponentCast<Behaviour>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            if (ComponentCast<RectMask2D>(b) || ComponentCast<Mask>(b)) {
                visit(*rt);
                break;
            }
        }
    }
}

}  // namespace

bool RectMask2D::IsClippedAt(const GameObject& object, Vector2 screenPoint) {
    bool clipped = false;
    WalkClippers(object, [&](const RectTransform& rt) {
        if (!RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint)) clipped = true;
    });
    return clipped;
}

std::optional<Rect> RectMask2D::ClipRect(const GameObject& object) {
    std::optional<Rect> clip;
    WalkClippers(object, [&](const RectTransform& rt) {
        auto c = rt.GetWorldCorners();
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        Rect r = Rect::MinMaxRect(x0, y0, x1, y1);
        if (!clip) {
            clip = r;
        } else {
            clip = Rect::MinMaxRect(std::max(clip->xMin(), r.xMin()), std::max(clip->yMin(), r.yMin()),
                                    std::max(std::max(clip->xMin(), r.xMin()), std::min(clip->xMax(), r.xMax())),
                                    std::max(std::max(clip->yMin(), r.yMin()), std::min(clip->yMax(), r.yMax())));
        }
    });
    return clip;
}

}  // namespace engine
