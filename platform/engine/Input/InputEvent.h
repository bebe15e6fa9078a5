#pragma once

#include <string>

#include "Input/Key.h"
#include "Input/TouchPhase.h"
#include "Vector2.h"

namespace engine {

// One queued state change of a device (see InputSystem's injection API). FrameBreak makes the
// events after it wait for a later frame's input step.
struct InputEvent {
    enum class Kind {
        Key,            // key, down
        Text,           // character typed
        MouseMove,      // vector: new position
        MouseDelta,     // vector: relative movement
        MouseButton,    // index (0 left, 1 right, 2 middle, 3 forward, 4 back), down
        MouseScroll,    // vector: scroll amount
        GamepadStick,   // index (0 left stick, 1 right stick, 2 d-pad), vector
        GamepadButton,  // name of the control, value
        Touch,          // index (touch id), phase, vector: position
        FrameBreak,
    };

    Kind kind = Kind::FrameBreak;
    Key key = Key::None;
    bool down = false;
    char32_t character = 0;
    Vector2 vector;
    int index = 0;
    float value = 0.0f;
    TouchPhase phase = TouchPhase::None;
    std::string control;  // gamepad control name ("buttonSouth", "leftTrigger", ...)
    int deviceId = 0;     // 0: the current device of the kind
};

}  // namespace engine
