#include "IMGUI/GUI.h"

#include <algorithm>

#include "IMGUI/GuiState.h"
#include "UI/Texture2D.h"
#include "Utf.h"

namespace engine {

namespace {

GuiState& S() { return GuiState::Active(); }

Rect ToScreen(const Rect& r) {
    Vector2 o = GuiState::Get().offset();
    return {r.x + o.x, r.y + o.y, r.width, r.height};
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMax() > b.yMin() && a.yMin() < b.yMax();
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::max(x0, std::min(a.xMax(), b.xMax())), y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool Hit(const Rect& screenRect) {
    GuiState& s = GuiState::Get();
    Vector2 m = s.event.mousePosition;
    return screenRect.Contains(m) && s.clip().Contains(m);
}

int ControlId() {
    GuiState& s = GuiState::Get();
    int id = s.NextId();
    if (!s.nextControlName.empty()) {
        s.controlNames[id] = s.nextControlName;
        if (!s.focusRequest.empty() && s.focusRequest == s.nextControlName) {
            s.keyboardControl = id;
            s.focusRequest.clear();
        }
        s.nextControlName.clear();
    }
    return id;
}

GuiRecord Base(GuiRecord::Kind kind, const Rect& screenRect, const GUIContent& content, const GUIStyle& style, int id) {
    GuiState& s = GuiState::Get();
    GuiRecord r;
    r.kind = kind;
    r.rect = screenRect;
    r.text = content.text;
    r.enabled = s.enabled;
    r.visible = Overlaps(screenRect, s.clip());
    r.controlId = id;
    if (auto it = s.controlNames.find(id); it != s.controlNames.end()) r.controlName = it->second;
    r.fontSize = style.effectiveFontSize();
    r.bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    r.wordWrap = style.wordWrap;
    r.alignment = style.alignment;
    r.textColor = style.normal.textColor * s.contentColor * s.color;
    if (style.normal.background) r.background = style.normal.background->GetPixel(0, 0);
    return r;
}

// Press on a mouse down, fire on the release over the control.
bool ButtonBehaviour(int id, const Rect& screenRect, bool visible) {
    GuiState& s = GuiState::Get();
    Event& e = s.event;
    if (!s.enabled) return false;
    switch (e.type()) {
        case EventType::MouseDown:
            if (e.button == 0 && visible && Hit(screenRect)) {
                s.hotControl = id;
                e.Use();
            }
            break;
        case EventType::MouseDrag:
            if (s.hotControl == id) e.Use();
            break;
        case EventType::MouseUp:
            if (s.hotControl == id) {
                s.hotControl = 0;
                e.Use();
                if (Hit(screenRect)) {
                    s.changed = true;
                    return true;
                }
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace

GUISkin& GUI::skin() { return *S().skin; }
void GUI::setSkin(const GUISkin& skin) { *S().skin = skin; }
bool GUI::enabled() { return S().enabled; }
void GUI::setEnabled(bool value) { S().enabled = value; }
bool GUI::changed() { return S().changed; }
void GUI::setChanged(bool value) { S().changed = value; }
Color GUI::color() { return S().color; }
void GUI::setColor(const Color& c) { S().color = c; }
Color GUI::backgroundColor() { return S().backgroundColor; }
void GUI::setBackgroundColor(const Color& c) { S().backgroundColor = c; }
Color GUI::contentColor() { return S().contentColor; }
void GUI::setContentColor(const Color& c) { S().contentColor = c; }

void GUI::Label(const Rect& position, const GUIContent& content) { Label(position, content, skin().label); }
void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    GuiState& s = S();
    s.Record(Base(GuiRecord::Kind::Label, ToScreen(position), content, style, ControlId()));
}

void GUI::Box(const Rect& position, const GUIContent& content) { Box(position, content, skin().box); }
void GUI::Box(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    GuiState& s = S();
    s.Record(Base(GuiRecord::Kind::Box, ToScreen(position), content, style, ControlId()));
}

bool GUI::Button(const Rect& position, const GUIContent& content) { return Button(position, content, skin().button); }
bool GUI::Button(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    GuiState& s = S();
    int id = ControlId();
    Rect sr = ToScreen(position);
    GuiRecord r = Base(GuiRecord::Kind::Button, sr, content, style, id);
    bool fired = ButtonBehaviour(id, sr, r.visible);
    s.Record(std::move(r));
    return fired;
}

bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content) {
    return Toggle(position, value, content, skin().toggle);
}
bool GUI::Toggle(const Rect& position, bool value, const GUIContent& content, const GUIStyle& style) {
    GuiState& s = S();
    int id = ControlId();
    Rect sr = ToScreen(position);
    GuiRecord r = Base(GuiRecord::Kind::Toggle, sr, content, style, id);
    if (ButtonBehaviour(id, sr, r.visible)) value = !value;
    r.on = value;
    s.Record(std::move(r));
    return value;
}

std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength) {
    return DoTextField(position, text, maxLength, skin().textField, false, U'*');
}
std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style) {
    return DoTextField(position, text, maxLength, style, false, U'*');
}
std::string GUI::PasswordField(const Rect& position, const std::string& password, char32_t maskChar, int maxLength) {
    return DoTextField(position, password, maxLength, skin().textField, true, maskChar);
}

std::string GUI::DoTextField(const Rect& position, const std::string& text, int maxLength, const GUIStyle& style,
                             bool password, char32_t maskChar) {
    GuiState& s = S();
    int id = ControlId();
    Rect sr = ToScreen(position);
    std::string value = text;
    GuiRecord r = Base(GuiRecord::Kind::TextField, sr, GUIContent(text), style, id);
    Event& e = s.event;
    if (s.enabled) {
        if (e.type() == EventType::MouseDown && e.button == 0 && r.visible && Hit(sr)) {
            s.keyboardControl = id;
            e.Use();
        } else if (e.type() == EventType::KeyDown && s.keyboardControl == id) {
            bool edited = false;
            if (e.keyCode == Key::Backspace || e.character == U'\b') {
                if (!value.empty()) {
                    std::size_t cut = value.size() - 1;
                    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
                    value.resize(cut);
                    edited = true;
                }
                e.Use();
            } else if (e.character >= 0x20 && e.character != 0x7F) {
                if (maxLength < 0 || runtime::CodePointCount(value) < static_cast<std::size_t>(maxLength)) {
                    runtime::AppendUtf8(value, e.character);
                    edited = true;
                }
                e.Use();
            }
            if (edited) s.changed = true;
        }
    }
    r.focused = s.keyboardControl == id;
    r.password = password;
    if (password) {
        r.text.clear();
        for (std::size_t i = 0; i < runtime::CodePointCount(value); ++i) runtime::AppendUtf8(r.text, maskChar);
    } else {
        r.text = value;
    }
    s.Record(std::move(r));
    return value;
}

void GUI::DrawTexture(const Rect& position, const std::shared_ptr<Texture2D>& texture) {
    GuiState& s = S();
    GuiRecord r = Base(GuiRecord::Kind::Texture, ToScreen(position), GUIContent(), GUIStyle::none(), ControlId());
    if (texture) r.background = texture->GetPixel(0, 0);
    s.Record(std::move(r));
}

void GUI::BeginGroup(const Rect& position) {
    GuiState& s = S();
    Rect sr = ToScreen(position);
    s.groups.push_back({sr.position(), Intersect(sr, s.clip())});
}

void GUI::EndGroup() {
    GuiState& s = S();
    if (!s.groups.empty()) s.groups.pop_back();
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect, bool, bool) {
    GuiState& s = S();
    int id = ControlId();
    Rect sr = ToScreen(position);
    Event& e = s.event;
    if (e.type() == EventType::ScrollWheel && Hit(sr)) {
        scrollPosition += e.delta * 20.0f;
        e.Use();
    }
    float maxX = std::max(0.0f, viewRect.width - position.width);
    float maxY = std::max(0.0f, viewRect.height - position.height);
    scrollPosition.x = std::clamp(scrollPosition.x, 0.0f, maxX);
    scrollPosition.y = std::clamp(scrollPosition.y, 0.0f, maxY);
    s.Record(Base(GuiRecord::Kind::ScrollView, sr, GUIContent(), skin().scrollView, id));
    s.groups.push_back({sr.position() - viewRect.position() - scrollPosition, Intersect(sr, s.clip())});
    return scrollPosition;
}

void GUI::EndScrollView(bool) { EndGroup(); }

void GUI::SetNextControlName(std::string name) { S().nextControlName = std::move(name); }

std::string GUI::GetNameOfFocusedControl() {
    GuiState& s = S();
    auto it = s.controlNames.find(s.keyboardControl);
    return it == s.controlNames.end() ? std::string() : it->second;
}

void GUI::FocusControl(std::string name) { S().focusRequest = std::move(name); }

}  // namespace engine
