#include "IMGUI/EventType.h"

namespace engine {

std::string_view to_string(EventType type) {
    switch (type) {
        case EventType::MouseDown:
            return "MouseDown";
        case EventType::MouseUp:
            return "MouseUp";
        case EventType::MouseMove:
            return "MouseMove";
        case EventType::MouseDrag:
            return "MouseDrag";
        case EventType::KeyDown:
            return "KeyDown";
        case EventType::KeyUp:
            return "KeyUp";
        case EventType::ScrollWheel:
            return "ScrollWheel";
        case EventType::Repaint:
            return "Repaint";
        case EventType::Layout:
            return "Layout";
        case EventType::Used:
            return "Used";
        case EventType::Ignore:
            return "Ignore";
    }
    return "Ignore";
}

}  // namespace engine
