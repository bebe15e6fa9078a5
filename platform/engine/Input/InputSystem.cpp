#include "Input/InputSystem.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include "Debug.h"
#include "Input/InputAction.h"
#include "Input/Gamepad.h"
#include "Input/Keyboard.h"
#include "MainThread.h"
#include "Input/Mouse.h"
#include "Input/PlayerHooks.h"
#include "Input/Touchscreen.h"
#include "Player.h"
#include "Time.h"
#include "Utf.h"

namespace engine {

namespace {

struct Defaults {
    bool keyboard = true;
    bool mouse = true;
    bool touchscreen = false;
    bool gamepad = false;
};

struct State {
    std::mutex queueMutex;
    std::deque<InputEvent> queue;  // guarded by queueMutex

    std::vector<std::unique_ptr<InputDevice>> devices;
    std::uint64_t generation = 1;
    int nextDeviceId = 1;
    Defaults defaults;

    std::uint64_t updates = 0;
    double now = 0.0;
    bool inUpdate = false;
    std::vector<InputEvent> frameEvents;
    std::u32string frameText;
    std::vector<Touch> legacyTouches;

    std::vector<InputAction*> enabled;
    // Counts what makes an enabled action look at its controls again besides their values and
    // the devices: enabling, disabling, rebinding (InputAction::MarkUnevaluated).
    std::uint64_t actionChanges = 0;
    // What the last pass over the enabled actions started from; while the control values, the
    // devices and the actions are all as they were then, each action would return at once.
    struct PassKey {
        std::uint64_t controls = 0, devices = 0, actions = 0;
        bool operator==(const PassKey&) const = default;
    };
    std::optional<PassKey> lastPass;

    // The devices of the list as the frame step needs them, for the device generation they
    // were taken at.
    struct FrameDevice {
        Touchscreen* touchscreen = nullptr;
        Mouse* mouse = nullptr;
    };
    std::vector<FrameDevice> frameDevices;
    std::uint64_t frameDevicesGeneration = 0;
};

State& S() {
    static State* state = new State;  // outlives static actions destroyed at exit
    return *state;
}

void AddDefaultDevices();

PlayerHooks& Hooks() {
    static PlayerHooks hooks(
        [](Player& player) {
            AddDefaultDevices();
            player.AddPhaseHook(FramePhase::Input, [] { InputSystem::Update(); });
        },
        [] {
            State& s = S();
            {
                std::lock_guard lock(s.queueMutex);
                s.queue.clear();
            }
            s.devices.clear();
            ++s.generation;
            s.updates = 0;
            s.now = 0.0;
            s.frameEvents.clear();
            s.frameText.clear();
            s.legacyTouches.clear();
        });
    return hooks;
}

void AddDefaultDevices() {
    State& s = S();
    if (s.defaults.keyboard) InputSystem::AddDevice<Keyboard>();
    if (s.defaults.mouse) InputSystem::AddDevice<Mouse>();
    if (s.defaults.touchscreen) InputSystem::AddDevice<Touchscreen>();
    if (s.defaults.gamepad) InputSystem::AddDevice<Gamepad>();
}

void EvaluateActions() {
    State& s = S();
    const State::PassKey key{InputControl::stateVersion(), s.generation, s.actionChanges};
    if (s.lastPass == key) return;
    s.lastPass = key;
    auto snapshot = s.enabled;
    for (InputAction* a : snapshot) {
        if (std::find(s.enabled.begin(), s.enabled.end(), a) == s.enabled.end()) continue;
        a->Evaluate();
    }
}

const std::vector<State::FrameDevice>& FrameDevices() {
    State& s = S();
    if (s.frameDevicesGeneration != s.generation) {
        s.frameDevices.clear();
        for (const auto& d : s.devices)
            s.frameDevices.push_back({dynamic_cast<Touchscreen*>(d.get()), dynamic_cast<Mouse*>(d.get())});
        s.frameDevicesGeneration = s.generation;
    }
    return s.frameDevices;
}

template <class T>
T* DeviceFor(const InputEvent& e) {
    if (e.deviceId != 0) return dynamic_cast<T*>(InputSystem::GetDeviceById(e.deviceId));
    return InputSystem::current<T>();
}

void Apply(const InputEvent& e, bool& deltaFresh, bool& scrollFresh) {
    State& s = S();
    const std::uint64_t u = s.updates;
    switch (e.kind) {
        case InputEvent::Kind::Key:
            if (auto* k = DeviceFor<Keyboard>(e); k && e.key != Key::None && e.key != Key::Count) {
                bool was = (*k)[e.key].isPressed();
                (*k)[e.key].SetValue(e.down ? 1.0f : 0.0f, u);
                // Enter and Backspace reach the text stream as the platform sends them.
                if (e.down && !was) {
                    char32_t c = KeyCharacter(e.key);
                    if (c == U'\n' || c == U'\b') s.frameText.push_back(c);
                }
            }
            break;
        case InputEvent::Kind::Text:
            if (e.character != 0) s.frameText.push_back(e.character);
            break;
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::MouseDelta:
            if (auto* m = DeviceFor<Mouse>(e)) {
                Vector2 old = m->position().ReadValue();
                Vector2 next = e.kind == InputEvent::Kind::MouseMove ? e.vector : old + e.vector;
                Vector2 d = next - old;
                m->delta().SetValue(deltaFresh ? m->delta().ReadValue() + d : d);
                deltaFresh = true;
                m->position().SetValue(next);
            }
            break;
        case InputEvent::Kind::MouseButton:
            if (auto* m = DeviceFor<Mouse>(e)) m->button(e.index).SetValue(e.down ? 1.0f : 0.0f, u);
            break;
        case InputEvent::Kind::MouseScroll:
            if (auto* m = DeviceFor<Mouse>(e)) {
                m->scroll().SetValue(scrollFresh ? m->scroll().ReadValue() + e.vector : e.vector);
                scrollFresh = true;
            }
            break;
        case InputEvent::Kind::GamepadStick:
            if (auto* g = DeviceFor<Gamepad>(e)) {
                Vector2Control& stick = e.index == 1 ? g->rightStick() : (e.index == 2 ? g->dpad() : g->leftStick());
                stick.SetValue(e.vector);
            }
            break;
        case InputEvent::Kind::GamepadButton:
            if (auto* g = DeviceFor<Gamepad>(e)) {
                if (auto* b = dynamic_cast<ButtonControl*>(g->TryGetControl(e.control))) {
                    b->SetValue(e.value, u);
                } else {
                    Debug::LogWarning("InputSystem: the gamepad has no button '" + e.control + "'");
                }
            }
            break;
        case InputEvent::Kind::Touch: {
            auto* t = DeviceFor<Touchscreen>(e);
            if (!t && e.deviceId == 0) t = InputSystem::AddDevice<Touchscreen>();
            if (t && !t->ApplyTouch(e.index, e.phase, e.vector, s.now, u)) {
                Debug::LogWarning("InputSystem: touch " + std::to_string(e.index) + " " +
                                  std::string(to_string(e.phase)) + " does not fit the touches in progress; ignored");
            }
            break;
        }
        case InputEvent::Kind::FrameBreak:
            break;
    }
}

void BuildLegacyTouches() {
    State& s = S();
    s.legacyTouches.clear();
    Touchscreen* t = InputSystem::current<Touchscreen>();
    if (!t) return;
    for (int i = 0; i < Touchscreen::kMaxTouches; ++i) {
        const TouchControl& c = t->touch(i);
        if (c.phase() == TouchPhase::None) continue;
        Touch touch;
        touch.fingerId = i;
        touch.position = c.position().ReadValue();
        touch.rawPosition = touch.position;
        touch.deltaPosition = c.delta().ReadValue();
        touch.deltaTime = Time::unscaledDeltaTime();
        touch.tapCount = c.tapCount();
        touch.phase = c.phase();
        s.legacyTouches.push_back(touch);
    }
}

}  // namespace

InputDevice* InputSystem::AddDevice(std::unique_ptr<InputDevice> device) {
    if (!device) return nullptr;
    EnsureInstalled();
    State& s = S();
    device->deviceId_ = s.nextDeviceId++;
    if (device->name_ == device->layout_) {
        int same = 0;
        for (const auto& d : s.devices) {
            if (d->layout_ == device->layout_) ++same;
        }
        if (same > 0) device->name_ = device->layout_ + std::to_string(same);
    }
    device->added_ = true;
    s.devices.push_back(std::move(device));
    ++s.generation;
    return s.devices.back().get();
}

void InputSystem::RemoveDevice(InputDevice* device) {
    State& s = S();
    auto it = std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& d) { return d.get() == device; });
    if (it == s.devices.end()) return;
    (*it)->added_ = false;
    auto keep = std::move(*it);
    s.devices.erase(it);
    ++s.generation;
    // Actions drop the removed controls before the device is freed.
    EvaluateActions();
}

std::vector<InputDevice*> InputSystem::devices() {
    EnsureInstalled();
    std::vector<InputDevice*> out;
    for (const auto& d : S().devices) out.push_back(d.get());
    return out;
}

InputDevice* InputSystem::GetDeviceById(int deviceId) {
    for (const auto& d : S().devices) {
        if (d->deviceId() == deviceId) return d.get();
    }
    return nullptr;
}

std::uint64_t InputSystem::deviceGeneration() { return S().generation; }

void InputSystem::SetDefaultDevices(bool keyboard, bool mouse, bool touchscreen, bool gamepad) {
    S().defaults = {keyboard, mouse, touchscreen, gamepad};
}

void InputSystem::QueueEvent(InputEvent event) {
    // On the main thread the input step is hooked in at once; other threads rely on the main
    // thread having used the input layer (any UI does).
    if (MainThread::IsMainThread()) EnsureInstalled();
    State& s = S();
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(event));
}

void InputSystem::QueueKey(Key key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    QueueEvent(std::move(e));
}

void InputSystem::QueueText(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t used = 0;
        char32_t c = runtime::DecodeUtf8(utf8, pos, &used);
        pos += used ? used : 1;
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.character = c;
        QueueEvent(std::move(e));
    }
}

void InputSystem::QueueMouseMove(Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.vector = position;
    QueueEvent(std::move(e));
}

void InputSystem::QueueMouseDelta(Vector2 delta) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseDelta;
    e.vector = delta;
    QueueEvent(std::move(e));
}

void InputSystem::QueueMouseButton(int button, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.index = button;
    e.down = down;
    QueueEvent(std::move(e));
}

void InputSystem::QueueScroll(Vector2 scroll) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseScroll;
    e.vector = scroll;
    QueueEvent(std::move(e));
}

void InputSystem::QueueGamepadStick(int stick, Vector2 value) {
    InputEvent e;
    e.kind = InputEvent::Kind::GamepadStick;
    e.index = stick;
    e.vector = value;
    QueueEvent(std::move(e));
}

void InputSystem::QueueGamepadButton(std::string control, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::GamepadButton;
    e.control = std::move(control);
    e.value = value;
    QueueEvent(std::move(e));
}

void InputSystem::QueueTouch(int touchId, TouchPhase phase, Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.index = touchId;
    e.phase = phase;
    e.vector = position;
    QueueEvent(std::move(e));
}

void InputSystem::QueueFrameBreak() { QueueEvent(InputEvent{}); }

std::size_t InputSystem::pendingFrames() {
    State& s = S();
    std::lock_guard lock(s.queueMutex);
    if (s.queue.empty()) return 0;
    std::size_t frames = 1;
    for (std::size_t i = 0; i + 1 < s.queue.size(); ++i) {
        if (s.queue[i].kind == InputEvent::Kind::FrameBreak) ++frames;
    }
    return frames;
}

std::uint64_t InputSystem::updateCount() { return S().updates; }

double InputSystem::currentTime() { return S().inUpdate ? S().now : Time::realtimeSinceStartupAsDouble(); }

const std::vector<InputEvent>& InputSystem::eventsThisFrame() { return S().frameEvents; }
const std::u32string& InputSystem::textThisFrame() { return S().frameText; }
const std::vector<Touch>& InputSystem::legacyTouches() { return S().legacyTouches; }

void InputSystem::EnsureInstalled() { Hooks().Ensure(); }

void InputSystem::RegisterEnabled(InputAction* action) {
    auto& list = S().enabled;
    if (std::find(list.begin(), list.end(), action) == list.end()) list.push_back(action);
}

void InputSystem::UnregisterEnabled(InputAction* action) { std::erase(S().enabled, action); }

void InputSystem::NoteActionChanged() { ++S().actionChanges; }

void InputSystem::Update() {
    State& s = S();
    ++s.updates;
    s.now = Time::realtimeSinceStartupAsDouble();
    s.inUpdate = true;
    struct Done {
        State& s;
        ~Done() { s.inUpdate = false; }
    } done{s};
    s.frameEvents.clear();
    s.frameText.clear();

    std::vector<InputEvent> batch;
    {
        std::lock_guard lock(s.queueMutex);
        while (!s.queue.empty()) {
            InputEvent e = std::move(s.queue.front());
            s.queue.pop_front();
            if (e.kind == InputEvent::Kind::FrameBreak) break;
            batch.push_back(std::move(e));
        }
    }

    bool moves = false, scrolls = false;
    for (const InputEvent& e : batch) {
        moves |= e.kind == InputEvent::Kind::MouseMove || e.kind == InputEvent::Kind::MouseDelta;
        scrolls |= e.kind == InputEvent::Kind::MouseScroll;
    }
    for (const State::FrameDevice& d : FrameDevices()) {
        if (auto* t = d.touchscreen) t->BeginFrame(s.updates);
        if (auto* m = d.mouse) {
            // The movement and scroll of a frame return to zero when nothing moved in it.
            if (!moves && m->delta().ReadValue().sqrMagnitude() > 0.0f) m->delta().SetValue({});
            if (!scrolls && m->scroll().ReadValue().sqrMagnitude() > 0.0f) m->scroll().SetValue({});
        }
    }
    EvaluateActions();
    bool deltaFresh = false, scrollFresh = false;
    for (const InputEvent& e : batch) {
        Apply(e, deltaFresh, scrollFresh);
        s.frameEvents.push_back(e);
        EvaluateActions();
    }
    // Actions enabled since the last step report their initial state here.
    EvaluateActions();
    BuildLegacyTouches();
}

}  // namespace engine
