#include "UI/EventTriggerType.h"

#include <array>

#include "Utf.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 17> kNames = {"PointerEnter",
                                                     "PointerExit",
                                                     "PointerDown",
                                                     "PointerUp",
                                                     "PointerClick",
                                                     "Drag",
                                                     "Drop",
                                                     "Scroll",
                                                     "UpdateSelected",
                                                     "Select",
                                                     "Deselect",
                                                     "Move",
                                                     "InitializePotentialDrag",
                                                     "BeginDrag",
                                                     "EndDrag",
                                                     "Submit",
                                                     "Cancel"};
}

std::string_view to_string(EventTriggerType type) {
    auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

std::optional<EventTriggerType> EventTriggerTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (runtime::EqualsIgnoreCaseAscii(kNames[i], name)) return static_cast<EventTriggerType>(i);
    }
    return std::nullopt;
}

}  // namespace engine
