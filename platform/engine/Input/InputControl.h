#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Vector2.h"

namespace engine {

class InputDevice;

// One control of a device (a key, a button, a stick, a touch), possibly with child controls
// ("leftStick/x", "primaryTouch/position"). Owned by its device; the pointers stay valid while
// the device is added. Values change only in InputSystem's input step. Main thread only.
class InputControl {
public:
    // Layout names as binding paths and expected control types use them.
    enum class Kind { Button, Axis, Vector2, Touch };

    InputControl(std::string name, Kind kind, InputDevice* device, InputControl* parent = nullptr);
    virtual ~InputControl();
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    std::string_view layout() const;  // "Button", "Axis", "Vector2", "Touch"
    InputDevice* device() const { return device_; }
    InputControl* parent() const { return parent_; }
    const std::vector<InputControl*>& children() const { return children_; }
    // "/Keyboard/space", "/Touchscreen/touch0/position".
    std::string path() const;
    // A descendant by relative path ("position", "position/x"), names compared ignoring case.
    InputControl* TryGetChildControl(std::string_view relativePath) const;

    // How far the control is actuated: 0 at rest, 1 fully (the length for a 2D value).
    virtual float EvaluateMagnitude() const = 0;
    // The value as a float (a 2D value gives its length) and as a 2D vector (a float in x).
    virtual float ReadFloat() const = 0;
    virtual Vector2 ReadVector2() const { return {ReadFloat(), 0.0f}; }
    bool IsActuated(float threshold = 0.0f) const;
    // Whether this control can feed an action expecting `controlType` ("" accepts anything;
    // "Button" and "Axis" accept buttons and axes; "Vector2" and "Stick" need a 2D control).
    bool Matches(std::string_view controlType) const;

    std::string ToString() const;  // "Button:/Keyboard/space"

    // A count of the changes to any control's value (every device): an action whose bindings
    // read the same values as at its last evaluation has nothing new to report.
    static std::uint64_t stateVersion();

protected:
    static void countValueChange();
    void addChild(InputControl* child) { children_.push_back(child); }

private:
    std::string name_;
    Kind kind_;
    InputDevice* device_;
    InputControl* parent_;
    std::vector<InputControl*> children_;
};

}  // namespace engine
