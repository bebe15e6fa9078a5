#pragma once

#include <cstdint>

namespace engine {

// A count of the changes to what the scene shows: the hierarchy (parents, sibling order, objects
// and components added or destroyed), activity and enabled flags, names, transforms and UI
// rectangles, and the UI content (texts, colours, alphas, widget states, canvas order). Setters
// bump it only when a value actually changes, so a frame in which nothing changed leaves it as it
// was, and a follower of the screen compares it with the value it last saw instead of looking.
// Written on the main thread; readable from any.
class SceneRevision {
public:
    SceneRevision() = delete;

    static std::uint64_t Current();
    static void Bump();
};

}  // namespace engine
