#include "Input/InputControl.h"

#include <cmath>

#include "Input/InputDevice.h"
#include "Utf.h"

namespace engine {

namespace {
std::uint64_t gControlStateVersion = 0;  // written by the input step on the main thread
}  // namespace

std::uint64_t InputControl::stateVersion() { return gControlStateVersion; }

void InputControl::countValueChange() { ++gControlStateVersion; }

InputControl::InputControl(std::string name, Kind kind, InputDevice* device, InputControl* parent)
    : name_(std::move(name)), kind_(kind), device_(device), parent_(parent) {}

InputControl::~InputControl() = default;

std::string_view InputControl::layout() const {
    switch (kind_) {
        case Kind::Button:
            return "Button";
        case Kind::Axis:
            return "Axis";
        case Kind::Vector2:
            return "Vector2";
        case Kind::Touch:
            return "Touch";
    }
    return "Button";
}

std::string InputControl::path() const {
    std::string p = "/" + name_;
    for (const InputControl* c = parent_; c; c = c->parent_) p = "/" + c->name_ + p;
    return "/" + (device_ ? device_->name() : std::string("?")) + p;
}

InputControl* InputControl::TryGetChildControl(std::string_view relativePath) const {
    const InputControl* current = this;
    while (!relativePath.empty()) {
        std::size_t slash = relativePath.find('/');
        std::string_view segment = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        if (segment.empty()) continue;
        const InputControl* next = nullptr;
        for (const InputControl* child : current->children_) {
            if (runtime::EqualsIgnoreCaseAscii(child->name(), segment)) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<InputControl*>(current);
}

bool InputControl::IsActuated(float threshold) const {
    float m = EvaluateMagnitude();
    return threshold <= 0.0f ? m > 0.0f : m >= threshold;
}

bool InputControl::Matches(std::string_view controlType) const {
    if (controlType.empty()) return true;
    if (runtime::EqualsIgnoreCaseAscii(controlType, "Button") || runtime::EqualsIgnoreCaseAscii(controlType, "Axis") ||
        runtime::EqualsIgnoreCaseAscii(controlType, "Key") || runtime::EqualsIgnoreCaseAscii(controlType, "Analog")) {
        return kind_ == Kind::Button || kind_ == Kind::Axis;
    }
    if (runtime::EqualsIgnoreCaseAscii(controlType, "Vector2") ||
        runtime::EqualsIgnoreCaseAscii(controlType, "Stick") || runtime::EqualsIgnoreCaseAscii(controlType, "Dpad")) {
        return kind_ == Kind::Vector2;
    }
    if (runtime::EqualsIgnoreCaseAscii(controlType, "Touch")) return kind_ == Kind::Touch;
    return runtime::EqualsIgnoreCaseAscii(controlType, layout());
}

std::string InputControl::ToString() const { return std::string(layout()) + ":" + path(); }

}  // namespace engine
