#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel {

// What the lifecycle agent is asked to do: the launch screen's dialog button picks one, and the
// agent carries it out. Kept beside the build configuration because both the launcher and the
// agents use it and neither may depend on the other.
enum class LifecycleAction : int32_t { RestartGame = 1, ExitGame = 2, DownloadGame = 3 };

constexpr std::string_view to_string(LifecycleAction action) {
    switch (action) {
        case LifecycleAction::RestartGame:
            return "RestartGame";
        case LifecycleAction::ExitGame:
            return "ExitGame";
        case LifecycleAction::DownloadGame:
            return "DownloadGame";
    }
    return "Unknown";
}

}  // namespace zantrel
