#include "FramePhase.h"

namespace engine {

std::string_view to_string(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "Input";
        case FramePhase::PreUpdate:
            return "PreUpdate";
        case FramePhase::UiLayout:
            return "UiLayout";
        case FramePhase::BeforeGUI:
            return "BeforeGUI";
        case FramePhase::AfterGUI:
            return "AfterGUI";
        case FramePhase::Render:
            return "Render";
        case FramePhase::FrameEnd:
            return "FrameEnd";
    }
    return "Unknown";
}

}  // namespace engine
