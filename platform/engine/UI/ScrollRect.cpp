#include "UI/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "Content/TemplateContext.h"
#include "Time.h"
#include "UI/RectTransform.h"
#include "UI/RectTransformUtility.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

namespace {

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

std::shared_ptr<RectTransform> ScrollRect::viewport() const {
    if (auto v = viewport_.lock()) return v;
    return ComponentPointerCast<RectTransform>(transform());
}

void ScrollRect::UpdateBounds(Bounds& view, Bounds& content) const {
    auto vp = viewport();
    auto c = content_.lock();
    view = {};
    content = {};
    if (!vp) return;
    Rect vr = vp->rect();
    view = {vr.min(), vr.max()};
    if (!c) {
        content = view;
        return;
    }
    auto corners = c->GetWorldCorners();
    Vector2 mn(1e30f, 1e30f), mx(-1e30f, -1e30f);
    for (const auto& w : corners) {
        Vector3 p = vp->InverseTransformPoint(w);
        mn = Vector2::Min(mn, {p.x, p.y});
        mx = Vector2::Max(mx, {p.x, p.y});
    }
    // Content smaller than the view is treated as view-sized around its pivot.
    Vector2 size = mx - mn, center = (mn + mx) * 0.5f, pivot = c->pivot();
    Vector2 excess = view.size() - size;
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0.0f) {
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = view.size()[a];
        }
    }
    content = {center - size * 0.5f, center + size * 0.5f};
}

Vector2 ScrollRect::CalculateOffset(const Bounds& view, const Bounds& content, Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = content.min, mx = content.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = view.max.x - mx.x, minOffset = view.min.x - mn.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = view.max.y - mx.y, minOffset = view.min.y - mn.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    auto c = content_.lock();
    if (!c) return;
    Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position.x != current.x || position.y != current.y) c->setAnchoredPosition(position);
}

float ScrollRect::NormalizedAxis(int axis) const {
    Bounds view, content;
    UpdateBounds(view, content);
    float cs = content.size()[axis], vs = view.size()[axis];
    if (cs <= vs + 0.0001f) return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    return (view.min[axis] - content.min[axis]) / (cs - vs);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAxis(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedAxis(1); }

void ScrollRect::setNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    auto c = content_.lock();
    if (!c) return;
    Bounds view, content;
    UpdateBounds(view, content);
    float hidden = content.size()[axis] - view.size()[axis];
    float targetMin = view.min[axis] - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float next = pos[axis] + targetMin - content.min[axis];
    if (std::fabs(pos[axis] - next) > 0.01f) {
        pos[axis] = next;
        c->setAnchoredPosition(pos);
        velocity_[axis] = 0.0f;
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    auto vp = viewport();
    auto c = content_.lock();
    if (!vp || !c) return;
    pointerStartLocalCursor_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*vp, e.position, pointerStartLocalCursor_);
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    auto vp = viewport();
    auto c = content_.lock();
    if (!vp || !c) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*vp, e.position, local)) return;
    Bounds view, content;
    UpdateBounds(view, content);
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    Vector2 offset = CalculateOffset(view, content, position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    auto c = content_.lock();
    if (!isActiveAndEnabled() || !c) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.0f;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) {
        Bounds view, content;
        UpdateBounds(view, content);
        position += CalculateOffset(view, content, position - c->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    auto c = content_.lock();
    if (!c) return;
    Bounds view, content;
    UpdateBounds(view, content);
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(view, content, {});
    if (!dragging_ && dt > 0.0f && (offset.sqrMagnitude() > 0.0f || velocity_.sqrMagnitude() > 0.0f)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                float smooth = elasticity * (scrolling_ ? 3.0f : 1.0f);
                position[axis] = SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                            speed, smooth, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            Bounds v2, c2;
            UpdateBounds(v2, c2);
            position += CalculateOffset(v2, c2, position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    UpdateBounds(view, content);
    Vector2 pos = c->anchoredPosition();
    bool changed = !hasPrev_ || pos.x != prevPosition_.x || pos.y != prevPosition_.y || view.min != prevView_.min ||
                   view.max != prevView_.max || content.min != prevContent_.min || content.max != prevContent_.max;
    if (changed) {
        if (hasPrev_) onValueChanged_.Invoke(normalizedPosition());
        prevPosition_ = pos;
        prevView_ = view;
        prevContent_ = content;
        hasPrev_ = true;
    }
    scrolling_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

void ScrollRect::Deserialize(const runtime::Json& f, TemplateContext& context) {
    if (const auto* ref = UiJson::Member(f, "content")) content_ = context.ComponentRef<RectTransform>(*ref);
    if (const auto* ref = UiJson::Member(f, "viewport")) viewport_ = context.ComponentRef<RectTransform>(*ref);
    UiJson::Read(f, "horizontal", horizontal);
    UiJson::Read(f, "vertical", vertical);
    UiJson::ReadEnum(f, "movementType", movementType, [](std::string_view n) -> std::optional<MovementType> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Unrestricted")) return MovementType::Unrestricted;
        if (runtime::EqualsIgnoreCaseAscii(n, "Elastic")) return MovementType::Elastic;
        if (runtime::EqualsIgnoreCaseAscii(n, "Clamped")) return MovementType::Clamped;
        return std::nullopt;
    });
    UiJson::Read(f, "elasticity", elasticity);
    UiJson::Read(f, "inertia", inertia);
    UiJson::Read(f, "decelerationRate", decelerationRate);
    UiJson::Read(f, "scrollSensitivity", scrollSensitivity);
    if (f.is_object() && f.contains("onValueChanged")) {
        onValueChanged_.SetPersistentCalls(PersistentCall::ListFromJson(f["onValueChanged"], context));
    }
}

}  // namespace engine
