#pragma once

#include <memory>
#include <string>

#include "Color.h"
#include "IMGUI/GUIContent.h"
#include "IMGUI/GUISkin.h"
#include "IMGUI/GUIStyle.h"
#include "Rect.h"
#include "Vector2.h"

namespace engine {

class Texture2D;

// The immediate-mode GUI, called from behaviours' OnGUI. Rectangles are in GUI coordinates
// (top-left origin, y down), relative to the current group or scroll view. Controls react to the
// pass's event (Event::current()): a button is pressed by a mouse down and fires on the mouse up
// over it (true from Button in that pass), a text field takes focus on a mouse down and then the
// typed characters ('\b' deletes). Disabled controls (enabled() false) draw but do not react.
// Everything drawn is recorded (GuiRecording::Last()), which is how tests and the headless client
// see and press it. Main thread only.
class GUI {
public:
    GUI() = delete;

    static GUISkin& skin();
    static void setSkin(const GUISkin& skin);
    static bool enabled();
    static void setEnabled(bool value);
    // Set by controls whose value changed in this pass.
    static bool changed();
    static void setChanged(bool value);
    static Color color();
    static void setColor(const Color& c);
    static Color backgroundColor();
    static void setBackgroundColor(const Color& c);
    static Color contentColor();
    static void setContentColor(const Color& c);

    static void Label(const Rect& position, const GUIContent& content);
    static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void Box(const Rect& position, const GUIContent& content);
    static void Box(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static bool Button(const Rect& position, const GUIContent& content);
    static bool Button(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static bool Toggle(const Rect& position, bool value, const GUIContent& content);
    static bool Toggle(const Rect& position, bool value, const GUIContent& content, const GUIStyle& style);
    // maxLength < 0: no limit (in code points).
    static std::string TextField(const Rect& position, const std::string& text, int maxLength = -1);
    static std::string TextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style);
    static std::string PasswordField(const Rect& position, const std::string& password, char32_t maskChar,
                                     int maxLength = -1);
    static void DrawTexture(const Rect& position, const std::shared_ptr<Texture2D>& texture);

    static void BeginGroup(const Rect& position);
    static void EndGroup();
    // Content placed in viewRect coordinates shows scrolled by scrollPosition and clipped to
    // position; the wheel over it scrolls. Returns the (clamped) scroll position.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect,
                                   bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static void EndScrollView(bool handleScrollWheel = true);

    static void SetNextControlName(std::string name);
    static std::string GetNameOfFocusedControl();
    // Gives keyboard focus to the named control when it is drawn in this pass.
    static void FocusControl(std::string name);

    // Internal to GUI and GUILayout: text fields with masking.
    static std::string DoTextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style,
                                   bool password, char32_t maskChar);
};

}  // namespace engine
