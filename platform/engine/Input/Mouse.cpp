#include "Input/Mouse.h"

#include "Input/InputSystem.h"
#include "Utf.h"

namespace engine {

Mouse::Mouse(InputDeviceDescription description)
    : InputDevice("Mouse", std::move(description)),
      position_("position", this),
      delta_("delta", this),
      scroll_("scroll", this),
      leftButton_("leftButton", this),
      rightButton_("rightButton", this),
      middleButton_("middleButton", this),
      forwardButton_("forwardButton", this),
      backButton_("backButton", this) {
    for (InputControl* c :
         std::initializer_list<InputControl*>{&position_, &delta_, &scroll_, &leftButton_, &rightButton_,
                                              &middleButton_, &forwardButton_, &backButton_}) {
        addControl(c);
    }
}

Mouse* Mouse::current() { return InputSystem::current<Mouse>(); }

ButtonControl& Mouse::button(int index) {
    switch (index) {
        case 1:
            return rightButton_;
        case 2:
            return middleButton_;
        case 3:
            return forwardButton_;
        case 4:
            return backButton_;
        default:
            return leftButton_;
    }
}

bool Mouse::MatchesLayout(std::string_view layout) const {
    return InputDevice::MatchesLayout(layout) || runtime::EqualsIgnoreCaseAscii(layout, "Pointer");
}

InputControl* Mouse::TryGetControl(std::string_view path) const {
    // The pointer's "press" is the left button.
    if (runtime::EqualsIgnoreCaseAscii(path, "press")) return const_cast<ButtonControl*>(&leftButton_);
    return InputDevice::TryGetControl(path);
}

}  // namespace engine
