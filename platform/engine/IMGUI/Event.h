#pragma once

#include "IMGUI/EventType.h"
#include "Input/Key.h"
#include "Vector2.h"

namespace engine {

// The event of the running OnGUI pass (Event::current()). GUI coordinates: pixels from the
// top-left corner of the screen, y down. A control that handles an event calls Use(), after which
// its type reads Used (rawType keeps the original).
class Event {
public:
    Event() = default;
    explicit Event(EventType type) : type_(type), rawType_(type) {}

    // The event of the frame's GUI pass (a call outside OnGUI starts the pass; without input the
    // event is Repaint).
    static Event& current();

    EventType type() const { return type_; }
    EventType rawType() const { return rawType_; }
    void Use() { type_ = EventType::Used; }

    Vector2 mousePosition;
    Vector2 delta;   // GUI coordinates (y down)
    int button = 0;  // 0 left, 1 right, 2 middle
    int clickCount = 0;
    Key keyCode = Key::None;
    char32_t character = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;

    bool isMouse() const;
    bool isKey() const { return rawType_ == EventType::KeyDown || rawType_ == EventType::KeyUp; }

private:
    EventType type_ = EventType::Repaint;
    EventType rawType_ = EventType::Repaint;
};

}  // namespace engine
