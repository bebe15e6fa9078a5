#include "IMGUI/GuiState.h"

#include "Input/InputSystem.h"
#include "Input/PlayerHooks.h"
#include "Player.h"
#include "Screen.h"
#include "Time.h"

namespace engine {

namespace {

PlayerHooks& Hooks() {
    static PlayerHooks hooks(
        [](Player& player) {
            player.AddPhaseHook(FramePhase::BeforeGUI, [] {
                GuiState& s = GuiState::Get();
                s.TakeInput();
                s.BeginPass();
            });
            player.AddPhaseHook(FramePhase::AfterGUI, [] { GuiState::Get().EndPass(); });
        },
        [] { GuiState::Get().Reset(); });
    return hooks;
}

float ScreenHeight() { return static_cast<float>(Screen::height()); }
Vector2 ToGui(Vector2 screen) { return {screen.x, ScreenHeight() - screen.y}; }

}  // namespace

GuiState& GuiState::Get() {
    static GuiState state;
    if (!state.skin) state.skin = std::make_unique<GUISkin>();
    return state;
}

void GuiState::EnsureInstalled() {
    // GUI events come from the input step.
    InputSystem::EnsureInstalled();
    Hooks().Ensure();
}

void GuiState::Reset() {
    GuiState fresh;
    fresh.skin = std::make_unique<GUISkin>();
    *this = std::move(fresh);
}

GuiState& GuiState::Active() {
    EnsureInstalled();
    GuiState& s = Get();
    if (!s.inPass) s.BeginPass();
    return s;
}

Rect GuiState::clip() const {
    if (!groups.empty()) return groups.back().clip;
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), ScreenHeight()};
}

void GuiState::TakeInput() {
    for (const InputEvent& e : InputSystem::eventsThisFrame()) {
        Event g;
        switch (e.kind) {
            case InputEvent::Kind::MouseMove:
            case InputEvent::Kind::MouseDelta: {
                Vector2 before = mouse;
                Vector2 screen = e.kind == InputEvent::Kind::MouseMove
                                     ? e.vector
                                     : Vector2(mouse.x, ScreenHeight() - mouse.y) + e.vector;
                mouse = ToGui(screen);
                g = Event(mouseHeld ? EventType::MouseDrag : EventType::MouseMove);
                g.delta = mouse - before;
                break;
            }
            case InputEvent::Kind::MouseButton:
                if (e.index == 0) mouseHeld = e.down;
                g = Event(e.down ? EventType::MouseDown : EventType::MouseUp);
                g.button = e.index;
                g.clickCount = 1;
                break;
            case InputEvent::Kind::MouseScroll:
                g = Event(EventType::ScrollWheel);
                g.delta = {e.vector.x, -e.vector.y};
                break;
            case InputEvent::Kind::Key:
                g = Event(e.down ? EventType::KeyDown : EventType::KeyUp);
                g.keyCode = e.key;
                break;
            case InputEvent::Kind::Text:
                g = Event(EventType::KeyDown);
                g.character = e.character;
                break;
            case InputEvent::Kind::Touch: {
                // The first finger down stands in for the mouse, as on a phone.
                if (e.phase == TouchPhase::Began && primaryTouch == 0) primaryTouch = e.index;
                if (e.index != primaryTouch) continue;
                Vector2 before = mouse;
                mouse = ToGui(e.vector);
                if (e.phase == TouchPhase::Began) {
                    g = Event(EventType::MouseDown);
                    g.clickCount = 1;
                    mouseHeld = true;
                } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
                    g = Event(EventType::MouseUp);
                    mouseHeld = false;
                    primaryTouch = 0;
                } else {
                    g = Event(EventType::MouseDrag);
                    g.delta = mouse - before;
                }
                break;
            }
            default:
                continue;
        }
        g.mousePosition = mouse;
        queue.push_back(g);
    }
}

void GuiState::BeginPass() {
    inPass = true;
    if (!queue.empty()) {
        event = queue.front();
        queue.pop_front();
    } else {
        event = Event(EventType::Repaint);
        event.mousePosition = mouse;
    }
    nextControlId = 0;
    controlNames.clear();
    nextControlName.clear();
    groups.clear();
    layout.clear();
    nextLayoutId = 0;
    nextCache.clear();
    enabled = true;
    changed = false;
    color = backgroundColor = contentColor = Color::white();
    current = GuiRecording{};
    current.frame = Time::frameCount();
    // The whole screen is the root layout area.
    LayoutGroup root;
    root.id = nextLayoutId++;
    root.vertical = true;
    root.area = {0.0f, 0.0f, static_cast<float>(Screen::width()), ScreenHeight()};
    layout.push_back(root);
}

void GuiState::EndPass() {
    // A release nobody took frees a control stuck with the press.
    if (event.rawType() == EventType::MouseUp && event.type() != EventType::Used) hotControl = 0;
    cache = std::move(nextCache);
    nextCache.clear();
    last = std::move(current);
    current = GuiRecording{};
    groups.clear();
    layout.clear();
    inPass = false;
    focusRequest.clear();
    event = Event(EventType::Repaint);
    event.mousePosition = mouse;
}

void GuiState::Record(GuiRecord record) { current.items.push_back(std::move(record)); }

}  // namespace engine
