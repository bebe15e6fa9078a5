#include "Input/InputActionType.h"

#include "Utf.h"

namespace engine {

std::string_view to_string(InputActionType type) {
    switch (type) {
        case InputActionType::Value:
            return "Value";
        case InputActionType::Button:
            return "Button";
        case InputActionType::PassThrough:
            return "PassThrough";
    }
    return "Value";
}

std::optional<InputActionType> InputActionTypeFromName(std::string_view name) {
    for (auto t : {InputActionType::Value, InputActionType::Button, InputActionType::PassThrough}) {
        if (runtime::EqualsIgnoreCaseAscii(name, to_string(t))) return t;
    }
    return std::nullopt;
}

}  // namespace engine
