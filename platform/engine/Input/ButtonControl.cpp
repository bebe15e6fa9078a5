#include "Input/ButtonControl.h"

#include "Input/InputSystem.h"

namespace engine {

ButtonControl::ButtonControl(std::string name, InputDevice* device, InputControl* parent)
    : InputControl(std::move(name), Kind::Button, device, parent) {}

bool ButtonControl::wasPressedThisFrame() const {
    return pressedUpdate_ != 0 && pressedUpdate_ == InputSystem::updateCount();
}

bool ButtonControl::wasReleasedThisFrame() const {
    return releasedUpdate_ != 0 && releasedUpdate_ == InputSystem::updateCount();
}

void ButtonControl::SetValue(float value, std::uint64_t update) {
    bool was = isPressed();
    if (value != value_) countValueChange();
    value_ = value;
    bool now = isPressed();
    if (!was && now) pressedUpdate_ = update;
    if (was && !now) releasedUpdate_ = update;
}

}  // namespace engine
