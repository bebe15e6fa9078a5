#pragma once

#include <initializer_list>

#include "IMGUI/GUIContent.h"
#include "IMGUI/GUILayoutOption.h"
#include "IMGUI/GUIStyle.h"
#include "Rect.h"

namespace engine {

// The automatic layout behind GUILayout, done in the same pass as drawing: controls are placed
// one after another in the current horizontal or vertical group (inside its padding, margins
// between them). A control's size is its style's CalcSize (word-wrapped labels take the group's
// width) unless options fix it; stretching controls share what the other controls of the group
// left over in the previous frame (in the first frame, the first one takes the rest), and
// FlexibleSpace stretches too. Main thread only.
class GUILayoutUtility {
public:
    GUILayoutUtility() = delete;

    static Rect GetRect(const GUIContent& content, const GUIStyle& style,
                        std::initializer_list<GUILayoutOption> options = {});
    static Rect GetRect(float width, float height, std::initializer_list<GUILayoutOption> options = {});
    // The rectangle of the last control placed.
    static Rect GetLastRect();

    // Groups (GUILayout's Begin/End functions).
    static void BeginGroup(bool vertical, const GUIStyle& style, std::initializer_list<GUILayoutOption> options);
    static void EndGroup(bool vertical);
    static void BeginArea(const Rect& screenRect);
    static void EndArea();
    // The layout group of a scroll view's content; returns the previous frame's content size.
    static Vector2 BeginScrollContent(float width);
    static void EndScrollContent();
    static void Space(float pixels);
    static void FlexibleSpace();
};

}  // namespace engine
