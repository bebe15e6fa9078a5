#include "Input/Gamepad.h"

#include <array>
#include <utility>

#include "Input/InputSystem.h"
#include "Utf.h"

namespace engine {

Gamepad::Gamepad(InputDeviceDescription description)
    : InputDevice("Gamepad", std::move(description)),
      leftStick_("leftStick", this),
      rightStick_("rightStick", this),
      dpad_("dpad", this),
      buttonSouth_("buttonSouth", this),
      buttonEast_("buttonEast", this),
      buttonWest_("buttonWest", this),
      buttonNorth_("buttonNorth", this),
      leftShoulder_("leftShoulder", this),
      rightShoulder_("rightShoulder", this),
      leftTrigger_("leftTrigger", this),
      rightTrigger_("rightTrigger", this),
      startButton_("start", this),
      selectButton_("select", this),
      leftStickButton_("leftStickPress", this),
      rightStickButton_("rightStickPress", this) {
    for (InputControl* c : std::initializer_list<InputControl*>{
             &leftStick_, &rightStick_, &dpad_, &buttonSouth_, &buttonEast_, &buttonWest_, &buttonNorth_,
             &leftShoulder_, &rightShoulder_, &leftTrigger_, &rightTrigger_, &startButton_, &selectButton_,
             &leftStickButton_, &rightStickButton_}) {
        addControl(c);
    }
}

Gamepad* Gamepad::current() { return InputSystem::current<Gamepad>(); }

InputControl* Gamepad::TryGetControl(std::string_view path) const {
    static const std::array<std::pair<std::string_view, std::string_view>, 8> kAliases = {{
        {"a", "buttonSouth"},
        {"cross", "buttonSouth"},
        {"b", "buttonEast"},
        {"circle", "buttonEast"},
        {"x", "buttonWest"},
        {"square", "buttonWest"},
        {"y", "buttonNorth"},
        {"triangle", "buttonNorth"},
    }};
    for (const auto& [alias, name] : kAliases) {
        if (runtime::EqualsIgnoreCaseAscii(path, alias)) return InputDevice::TryGetControl(name);
    }
    return InputDevice::TryGetControl(path);
}

}  // namespace engine
