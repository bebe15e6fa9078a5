#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "IMGUI/Event.h"
#include "IMGUI/GUISkin.h"
#include "IMGUI/GuiRecording.h"
#include "Rect.h"
#include "UI/RectOffset.h"
#include "Vector2.h"

namespace engine {

// The state behind GUI, GUILayout, GUIUtility and Event (engine internal): the frame's event,
// focus, skin, groups, layout and the recording. The Player's BeforeGUI hook starts each frame's
// pass (taking the next waiting input event, else Repaint) and AfterGUI ends it; each frame runs
// one pass, so waiting events are handled one per frame. Reset with each new Player.
// Main thread only.
class GuiState {
public:
    static GuiState& Get();
    static void EnsureInstalled();
    // For GUI calls: installed, and inside a pass (a first call outside one starts it).
    static GuiState& Active();

    void BeginPass();
    void EndPass();
    // Input events of the frame's input step, turned into GUI events.
    void TakeInput();
    void Reset();

    Event event;
    std::deque<Event> queue;
    bool inPass = false;

    int hotControl = 0;
    int keyboardControl = 0;
    int nextControlId = 0;
    std::string nextControlName;
    std::map<int, std::string> controlNames;
    std::string focusRequest;
    std::string clipboard;

    std::unique_ptr<GUISkin> skin;
    bool enabled = true;
    bool changed = false;
    Color color = Color::white();
    Color backgroundColor = Color::white();
    Color contentColor = Color::white();

    // GUI groups and scroll views: an offset to screen GUI coordinates and a clip rectangle.
    struct Group {
        Vector2 offset;
        Rect clip;
    };
    std::vector<Group> groups;
    Vector2 offset() const { return groups.empty() ? Vector2{} : groups.back().offset; }
    Rect clip() const;

    // Layout: groups placing controls one after another.
    struct LayoutGroup {
        int id = 0;
        bool vertical = true;
        Rect area;  // in the coordinates of the GUI group the layout group lives in
        RectOffset padding;
        float cursor = 0.0f;     // along the axis, from the area's start
        float crossUsed = 0.0f;  // largest extent across the axis
        float fixedTotal = 0.0f;
        int stretchCount = 0;
        bool hasItems = false;
        int lastMargin = 0;
        bool scroll = false;  // the content group of a scroll view
        bool area_ = false;   // pushed by BeginArea
    };
    struct LayoutCache {
        float fixedTotal = 0.0f;
        int stretchCount = 0;
        float contentAlong = 0.0f;
        float contentCross = 0.0f;
    };
    std::vector<LayoutGroup> layout;
    int nextLayoutId = 0;
    std::map<int, LayoutCache> cache, nextCache;
    Rect lastRect;

    GuiRecording current;
    GuiRecording last;

    // Mouse tracking for the conversion of input events.
    Vector2 mouse;  // GUI coordinates
    bool mouseHeld = false;
    int primaryTouch = 0;

    void Record(GuiRecord record);
    int NextId() { return ++nextControlId; }
};

}  // namespace engine
