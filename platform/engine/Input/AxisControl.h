#pragma once

#include <cmath>

#include "Input/InputControl.h"

namespace engine {

// A single float (a trigger, one axis of a stick).
class AxisControl : public InputControl {
public:
    AxisControl(std::string name, InputDevice* device, InputControl* parent = nullptr)
        : InputControl(std::move(name), Kind::Axis, device, parent) {}

    float ReadValue() const { return value_; }
    float ReadFloat() const override { return value_; }
    float EvaluateMagnitude() const override { return std::fabs(value_); }
    void SetValue(float value) {  // input step only
        if (value != value_) countValueChange();
        value_ = value;
    }

private:
    float value_ = 0.0f;
};

}  // namespace engine
