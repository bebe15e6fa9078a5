#pragma once

#include <string_view>

namespace engine {

// Kinds of immediate-mode GUI events. Each OnGUI pass handles one: an input event when one is
// waiting, else Repaint.
enum class EventType {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseDrag,
    KeyDown,
    KeyUp,
    ScrollWheel,
    Repaint,
    Layout,
    Used,
    Ignore
};

std::string_view to_string(EventType type);

}  // namespace engine
