#pragma once

#include <string_view>

namespace engine {

// Points of the frame where later layers plug in (Player::AddPhaseHook). A frame runs:
// clock tick; Input hooks; main-thread queue; Start; PreUpdate hooks; FixedUpdate steps; Update;
// routines waiting a frame; LateUpdate; UiLayout hooks; BeforeGUI hooks; OnGUI; AfterGUI hooks;
// Render hooks (the screen is drawn there, so end-of-frame routines see this frame's picture);
// end-of-frame routines; pending destroys; pending scene load; FrameEnd hooks.
enum class FramePhase { Input, PreUpdate, UiLayout, BeforeGUI, AfterGUI, Render, FrameEnd };

std::string_view to_string(FramePhase phase);

}  // namespace engine
