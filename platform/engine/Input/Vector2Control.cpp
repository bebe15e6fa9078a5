#include "Input/Vector2Control.h"

namespace engine {

Vector2Control::Vector2Control(std::string name, InputDevice* device, InputControl* parent)
    : InputControl(std::move(name), Kind::Vector2, device, parent), x_("x", device, this), y_("y", device, this) {
    addChild(&x_);
    addChild(&y_);
}

void Vector2Control::SetValue(Vector2 value) {
    if (value.x != value_.x || value.y != value_.y) countValueChange();
    value_ = value;
    x_.SetValue(value.x);
    y_.SetValue(value.y);
}

}  // namespace engine
