#include "Input/TouchPhase.h"

namespace engine {

std::string_view to_string(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::None:
            return "None";
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "None";
}

}  // namespace engine
