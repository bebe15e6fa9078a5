#include "Touch/TouchCommon.h"

#include <algorithm>

#include "Application.h"
#include "Input/Mouse.h"
#include "Time.h"

namespace zantrel {

engine::Mouse* TouchCommon::GetMouseCurrent() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::IPhonePlayer:
        case engine::RuntimePlatform::WebGLPlayer:
            return nullptr;
        default:
            return engine::Mouse::current();
    }
}

bool TouchCommon::MouseIsAction(engine::Mouse& mouse) {
    auto& press = mouse.leftButton();
    return !press.wasReleasedThisFrame() && (press.isPressed() || press.wasPressedThisFrame());
}

engine::Vector2 TouchCommon::SmoothDelta(engine::Vector2& touchPoint, engine::Vector2 target) {
    if (touchPoint.sqrMagnitude() < 9.9999994e-11f) touchPoint = target;
    const float gap = engine::Vector2::Distance(touchPoint, target);
    const float factor = 0.4f + 0.2f * std::min(gap / 50.0f, 1.0f);
    touchPoint = touchPoint + (target - touchPoint) * factor;
    return target - touchPoint;
}

double TouchCommon::Now() { return static_cast<double>(engine::Time::realtimeSinceStartup()); }

}  // namespace zantrel
