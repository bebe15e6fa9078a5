#include "Input/Touchscreen.h"

#include "Input/InputSystem.h"
#include "Utf.h"

namespace engine {

Touchscreen::Touchscreen(InputDeviceDescription description)
    : InputDevice("Touchscreen", std::move(description)), primary_("primaryTouch", this) {
    addControl(&primary_);
    for (int i = 0; i < kMaxTouches; ++i) {
        touches_[static_cast<std::size_t>(i)] = std::make_unique<TouchControl>("touch" + std::to_string(i), this);
        addControl(touches_[static_cast<std::size_t>(i)].get());
    }
}

Touchscreen* Touchscreen::current() { return InputSystem::current<Touchscreen>(); }

std::array<TouchControl*, Touchscreen::kMaxTouches> Touchscreen::touches() {
    std::array<TouchControl*, kMaxTouches> out{};
    for (int i = 0; i < kMaxTouches; ++i)
        out[static_cast<std::size_t>(i)] = touches_[static_cast<std::size_t>(i)].get();
    return out;
}

bool Touchscreen::MatchesLayout(std::string_view layout) const {
    return InputDevice::MatchesLayout(layout) || runtime::EqualsIgnoreCaseAscii(layout, "Pointer");
}

InputControl* Touchscreen::TryGetControl(std::string_view path) const {
    // As a pointer, the screen's position and press are those of the primary touch.
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (runtime::EqualsIgnoreCaseAscii(path, "position") || runtime::EqualsIgnoreCaseAscii(path, "press") ||
        runtime::EqualsIgnoreCaseAscii(path, "delta")) {
        return primary_.TryGetChildControl(path);
    }
    return InputDevice::TryGetControl(path);
}

bool Touchscreen::ApplyTouch(int touchId, TouchPhase phase, Vector2 position, double time, std::uint64_t update) {
    int slot = -1;
    for (int i = 0; i < kMaxTouches; ++i) {
        const TouchControl& t = *touches_[static_cast<std::size_t>(i)];
        if (t.touchId() == touchId && t.phase() != TouchPhase::None) {
            slot = i;
            break;
        }
    }
    if (phase == TouchPhase::Began) {
        if (slot >= 0 && touches_[static_cast<std::size_t>(slot)]->isInProgress()) return false;
        if (slot < 0) {
            for (int i = 0; i < kMaxTouches; ++i) {
                if (touches_[static_cast<std::size_t>(i)]->phase() == TouchPhase::None) {
                    slot = i;
                    break;
                }
            }
        }
        if (slot < 0) return false;
        touches_[static_cast<std::size_t>(slot)]->Begin(touchId, position, time, update);
    } else {
        if (slot < 0 || !touches_[static_cast<std::size_t>(slot)]->isInProgress()) return false;
        TouchControl& t = *touches_[static_cast<std::size_t>(slot)];
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            t.End(phase == TouchPhase::Canceled, position, update);
        } else {
            t.Move(position, update);
        }
    }
    syncPrimary(update);
    return true;
}

void Touchscreen::BeginFrame(std::uint64_t update) {
    for (auto& t : touches_) {
        if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Canceled) {
            t->Clear(update);
        } else if (t->phase() == TouchPhase::Began || t->phase() == TouchPhase::Moved) {
            t->SetPhase(TouchPhase::Stationary);
            t->ResetDelta();
        }
    }
    syncPrimary(update);
}

void Touchscreen::syncPrimary(std::uint64_t update) {
    if (primarySlot_ >= 0 && touches_[static_cast<std::size_t>(primarySlot_)]->phase() == TouchPhase::None)
        primarySlot_ = -1;
    if (primarySlot_ < 0) {
        // The earliest started touch in progress becomes primary.
        for (int i = 0; i < kMaxTouches; ++i) {
            const TouchControl& t = *touches_[static_cast<std::size_t>(i)];
            if (!t.isInProgress()) continue;
            if (primarySlot_ < 0 || t.startTime() < touches_[static_cast<std::size_t>(primarySlot_)]->startTime())
                primarySlot_ = i;
        }
    }
    if (primarySlot_ < 0) {
        if (primary_.phase() != TouchPhase::None) primary_.Clear(update);
        return;
    }
    const TouchControl& src = *touches_[static_cast<std::size_t>(primarySlot_)];
    if (primary_.touchId() != src.touchId())
        primary_.Begin(src.touchId(), src.startPosition(), src.startTime(), update);
    if (src.phase() == TouchPhase::Ended || src.phase() == TouchPhase::Canceled) {
        if (primary_.isInProgress())
            primary_.End(src.phase() == TouchPhase::Canceled, src.position().ReadValue(), update);
    } else {
        if (src.position().ReadValue() != primary_.position().ReadValue())
            primary_.Move(src.position().ReadValue(), update);
        primary_.SetPhase(src.phase());
        if (src.phase() == TouchPhase::Stationary) primary_.ResetDelta();
    }
}

}  // namespace engine
