#include "IMGUI/GUILayout.h"

#include <vector>

#include "IMGUI/GUI.h"
#include "IMGUI/GUILayoutUtility.h"
#include "IMGUI/GuiState.h"

namespace engine {

void GUILayout::Label(const GUIContent& c, Options o) { Label(c, GUI::skin().label, o); }
void GUILayout::Label(const GUIContent& c, const GUIStyle& s, Options o) {
    GUI::Label(GUILayoutUtility::GetRect(c, s, o), c, s);
}
void GUILayout::Box(const GUIContent& c, Options o) { Box(c, GUI::skin().box, o); }
void GUILayout::Box(const GUIContent& c, const GUIStyle& s, Options o) {
    GUI::Box(GUILayoutUtility::GetRect(c, s, o), c, s);
}
bool GUILayout::Button(const GUIContent& c, Options o) { return Button(c, GUI::skin().button, o); }
bool GUILayout::Button(const GUIContent& c, const GUIStyle& s, Options o) {
    return GUI::Button(GUILayoutUtility::GetRect(c, s, o), c, s);
}
bool GUILayout::Toggle(bool v, const GUIContent& c, Options o) { return Toggle(v, c, GUI::skin().toggle, o); }
bool GUILayout::Toggle(bool v, const GUIContent& c, const GUIStyle& s, Options o) {
    return GUI::Toggle(GUILayoutUtility::GetRect(c, s, o), v, c, s);
}
std::string GUILayout::TextField(const std::string& t, Options o) { return TextField(t, -1, GUI::skin().textField, o); }
std::string GUILayout::TextField(const std::string& t, const GUIStyle& s, Options o) { return TextField(t, -1, s, o); }
std::string GUILayout::TextField(const std::string& t, int maxLength, const GUIStyle& s, Options o) {
    GUIContent measure(t.empty() ? std::string(" ") : t);
    return GUI::DoTextField(GUILayoutUtility::GetRect(measure, s, o), t, maxLength, s, false, U'*');
}
std::string GUILayout::PasswordField(const std::string& p, char32_t mask, Options o) {
    const GUIStyle& s = GUI::skin().textField;
    return GUI::DoTextField(GUILayoutUtility::GetRect(GUIContent(p.empty() ? std::string(" ") : p), s, o), p, -1, s,
                            true, mask);
}

void GUILayout::Space(float pixels) { GUILayoutUtility::Space(pixels); }
void GUILayout::FlexibleSpace() { GUILayoutUtility::FlexibleSpace(); }
void GUILayout::BeginHorizontal(Options o) { GUILayoutUtility::BeginGroup(false, GUIStyle::none(), o); }
void GUILayout::BeginHorizontal(const GUIStyle& s, Options o) { GUILayoutUtility::BeginGroup(false, s, o); }
void GUILayout::EndHorizontal() { GUILayoutUtility::EndGroup(false); }
void GUILayout::BeginVertical(Options o) { GUILayoutUtility::BeginGroup(true, GUIStyle::none(), o); }
void GUILayout::BeginVertical(const GUIStyle& s, Options o) { GUILayoutUtility::BeginGroup(true, s, o); }
void GUILayout::EndVertical() { GUILayoutUtility::EndGroup(true); }
void GUILayout::BeginArea(const Rect& r) { GUILayoutUtility::BeginArea(r); }
void GUILayout::EndArea() { GUILayoutUtility::EndArea(); }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, Options o) {
    return BeginScrollView(scrollPosition, GUI::skin().scrollView, o);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, const GUIStyle& style, Options o) {
    GUIStyle holder = style;
    holder.stretchWidth = true;
    holder.stretchHeight = true;
    Rect area = GUILayoutUtility::GetRect(GUIContent(), holder, o);
    Vector2 content = GUILayoutUtility::BeginScrollContent(area.width);
    // The content's height from the previous frame bounds the scrolling.
    GuiState& s = GuiState::Get();
    GuiState::LayoutGroup scrollGroup = s.layout.back();
    s.layout.pop_back();
    Vector2 result = GUI::BeginScrollView(area, scrollPosition, {0.0f, 0.0f, area.width, content.y});
    s.layout.push_back(scrollGroup);
    return result;
}

void GUILayout::EndScrollView() {
    GUILayoutUtility::EndScrollContent();
    GUI::EndScrollView();
}

}  // namespace engine
