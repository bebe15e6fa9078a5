#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Input/InputDevice.h"
#include "Input/InputDeviceDescription.h"
#include "Input/InputEvent.h"
#include "Input/Key.h"
#include "Input/Touch.h"
#include "Input/TouchPhase.h"
#include "Vector2.h"

namespace engine {

class InputAction;

// The input layer: devices, the queue of injected events and the per-frame input step.
//
// Events come from the injection API (tests, the headless client, a platform bridge); any thread
// may queue them. They are applied in order in the input step at the start of the next frame (the
// Player's Input phase), up to the first frame break, so a test can script input frame by frame.
// After each applied event the enabled actions are evaluated and their started, performed and
// canceled callbacks run then, on the main thread, inside the input step. Everything except the
// Queue* functions is main thread only.
//
// With each new Player the devices are rebuilt (a keyboard and a mouse by default, see
// SetDefaultDevices) and undelivered events are dropped; actions keep their enabled state.
class InputSystem {
public:
    InputSystem() = delete;

    // Devices ---------------------------------------------------------------------------------
    template <class T>
    static T* AddDevice(InputDeviceDescription description = {}) {
        static_assert(std::is_base_of_v<InputDevice, T>);
        return static_cast<T*>(AddDevice(std::make_unique<T>(std::move(description))));
    }
    static InputDevice* AddDevice(std::unique_ptr<InputDevice> device);
    // Destroys the device; its controls are gone afterwards.
    static void RemoveDevice(InputDevice* device);
    static std::vector<InputDevice*> devices();
    static InputDevice* GetDeviceById(int deviceId);
    // The most recently added device of type T, or none.
    template <class T>
    static T* current() {
        EnsureInstalled();
        // Looked up again only when the device list changed (the generation never repeats).
        thread_local struct {
            std::uint64_t generation = 0;
            T* device = nullptr;
        } last;
        const std::uint64_t generation = deviceGeneration();
        if (last.generation != generation) {
            last.device = nullptr;
            auto list = devices();
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (auto* d = dynamic_cast<T*>(*it)) {
                    last.device = d;
                    break;
                }
            }
            last.generation = generation;
        }
        return last.device;
    }
    // Changes whenever a device is added or removed (actions re-resolve their bindings).
    static std::uint64_t deviceGeneration();
    // Devices each new Player starts with (default: keyboard and mouse).
    static void SetDefaultDevices(bool keyboard, bool mouse, bool touchscreen, bool gamepad);

    // Injection (any thread) ------------------------------------------------------------------
    static void QueueEvent(InputEvent event);
    static void QueueKey(Key key, bool down);
    // Each code point becomes one Text event ('\n' submits, '\b' deletes in text fields).
    static void QueueText(std::string_view utf8);
    static void QueueMouseMove(Vector2 position);
    static void QueueMouseDelta(Vector2 delta);
    static void QueueMouseButton(int button, bool down);
    static void QueueScroll(Vector2 scroll);
    // stick: 0 left, 1 right, 2 d-pad.
    static void QueueGamepadStick(int stick, Vector2 value);
    static void QueueGamepadButton(std::string control, float value);
    // Without a touchscreen one is added when the event is applied.
    static void QueueTouch(int touchId, TouchPhase phase, Vector2 position);
    static void QueueFrameBreak();
    // Input steps still needed to apply what is queued (0 when nothing is queued).
    static std::size_t pendingFrames();

    // The input step -----------------------------------------------------------------------------
    // Input steps run under the current Player; "this frame" of the controls means this count.
    static std::uint64_t updateCount();
    // Realtime of the running input step (the time of its events and callbacks).
    static double currentTime();
    // The events applied by the last input step, in order, and the characters typed in it.
    static const std::vector<InputEvent>& eventsThisFrame();
    static const std::u32string& textThisFrame();
    // Legacy touch list of the last input step (from the current touchscreen).
    static const std::vector<Touch>& legacyTouches();

    // Makes sure the input step is hooked into the running Player (done by every call here).
    static void EnsureInstalled();

    // Actions (InputAction internals).
    static void RegisterEnabled(InputAction* action);
    static void UnregisterEnabled(InputAction* action);
    // An action was enabled, disabled or rebound: the next evaluation pass looks at it.
    static void NoteActionChanged();

    // The input step; the Player's Input hook runs it once per frame (not for other callers).
    static void Update();
};

}  // namespace engine
